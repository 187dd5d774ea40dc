#pragma once
// A small installation on real embedded databases for the product tests: the head store VORTA,
// FERNOG and SOLMI, the support database with the clerk's right to calculate, a dbconfig.ini
// naming them in a folder that the program takes for its own, and a fixed clock. Rows are written
// by the tests that need them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/form_principal.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "support/recorded_statements.h"
#include "support/temp_databases.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::product::test {

using testsupport::TempDatabases;

inline constexpr platform::DateTime kNow{{2024, 3, 15}, 10, 30, 0};
inline constexpr const char* kToday = "15/03/2024";
inline constexpr const char* kClerk = "CLERK";

// The databases, made once per test program. The head store's path must be written in small
// letters (the head-store test compares the connection's name made small with it), so every
// database is reached through a link with a name of small letters.
class Installation {
  public:
    Installation()
        : link_(std::filesystem::temp_directory_path() /
                ("pravec-product-" + std::to_string(getpid()) + "-" + std::to_string(++made_))) {
        std::filesystem::create_directory_symlink(dbs_.folder(), link_);
        vorta = path("store.fdb");
        support = path("support.fdb");
        dbs_.create("fernog.fdb", "store.sql");
        fernog = path("fernog.fdb");
        dbs_.create("solmi.fdb", "store.sql");
        solmi = path("solmi.fdb");
        execute(support, std::string("INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (1, "
                                     "'PERMISSAO_CALCULO', '") +
                             kClerk + "');");
    }
    ~Installation() {
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
    }

    static void execute(const std::string& database, const std::string& sql) {
        data::Connection c;
        TempDatabases::connect(c, database);
        c.executeScript(sql);
    }

    // A store database of its own for another store, by its dbconfig.ini key; config() names it.
    const std::string& addStore(const std::string& key) {
        std::string file = key + ".fdb";
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        dbs_.create(file, "store.sql");
        return others_.emplace_back(key, path(file.c_str())).second;
    }

    // dbconfig.ini naming the three stores, those added, and the support database.
    std::string config() const {
        // A write waits a second for a row another clerk holds.
        std::string ini = "[SERVIDOR]\r\nTempoBloqueio=1\r\n[DB]\r\nSUPORTE=" + support +
                          "\r\nVORTA=" + vorta + "\r\nFERNO=" + fernog + "\r\nSOLMI=" + solmi +
                          "\r\n";
        for (const auto& [key, file] : others_)
            ini += key + "=" + file + "\r\n";
        return ini;
    }

    std::string vorta, fernog, solmi, support;

  private:
    std::string path(const char* file) const { return (link_ / file).string(); }

    static inline int made_ = 0;
    TempDatabases dbs_;
    std::vector<std::pair<std::string, std::string>> others_;
    std::filesystem::path link_;
};

// A test suite on one installation made for all its cases, under the fixed clock of kNow. A suite
// that writes rows for all its cases calls this SetUpTestSuite first in its own.
class InstallationTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::setFixedNow(kNow);
        inst = new Installation;
    }
    static void TearDownTestSuite() {
        delete inst;
        inst = nullptr;
        platform::setFixedNow(std::nullopt);
    }

    static inline Installation* inst = nullptr;
};

// Another clerk's change: `sql` run on a connection of its own and left uncommitted, so that the
// rows it wrote are held until rollback() or until the object goes.
class UncommittedChange {
  public:
    UncommittedChange(const std::string& database, const std::string& sql) {
        TempDatabases::connect(connection_, database);
        transaction_.start();
        data::Query q(connection_, transaction_);
        q.setSql(sql);
        q.execSql();
    }
    void rollback() { transaction_.rollback(); }

  private:
    data::Connection connection_;
    data::Transaction transaction_{connection_};
};

// The results of a query on a connection of its own: columns separated by blanks, rows by "|";
// the columns named in `skip` are left out.
inline std::string query(const std::string& database, const std::string& sql,
                         const std::set<std::string>& skip = {}) {
    data::Connection c;
    TempDatabases::connect(c, database);
    data::Transaction t(c);
    data::Query q(c, t);
    t.start();
    q.setSql(sql);
    std::string out;
    for (q.open(); !q.eof(); q.next()) {
        if (!out.empty())
            out += "|";
        bool first = true;
        for (std::size_t i = 0; i < q.fieldCount(); ++i) {
            if (skip.contains(q.fieldName(i)))
                continue;
            out += (first ? "" : " ") + q.field(i).asString();
            first = false;
        }
    }
    return out;
}

// A product row; what a test leaves out is empty or zero.
struct Product {
    int codigo = 0;
    int referencia = 0;  // 0: the product itself
    std::string nome;
    std::string fabricante;
    std::string filo = "P";
    int origem = 0;
    int classeId = 10;
    std::string classe = "PECAS";
    int estoque = 0;
    std::string embalagem = "UN";
    std::string cor = "PRETO";
    std::string tipo = "PECA";
    double vorta[6] = {};
    double querma[4] = {};
    int quant1 = 0;
    double custoFilial = 0;
    double custoSaida = 0;
    double despesa = 0;
    std::string cat = "NULL";
    double pis = 0;
    double cofins = 0;
    double ipi = 0;
    std::string cstIcms = "000";
    std::string cstPis = "01";
    std::string calcAuto = "SIM";
    std::string site = "N";
    double dolarEntrada = 0;

    std::string insert() const {
        auto n = [](double v) { return std::to_string(v); };
        auto s = [](const std::string& t) { return "'" + t + "'"; };
        std::string sql =
            "INSERT INTO Produtos (Codigo, Codigo_Referencia, Nome, Fabricante, Filo, "
            "Origem_Produto, Classe_id, Classe, Estoque_Atual, Embalagem, Cor, Tipo, Vorta1, "
            "Vorta2, Vorta3, Vorta4, Vorta5, Vorta6, Querma1, Querma2, Querma3, Querma4, Quant1, "
            "Custo_Filial, Custo_Saida, Despesa, Cat, PIS, Cofins, IPI, cst_icms, cst_pis, "
            "Calc_Auto, Site, Dolar_Entrada) VALUES (" +
            std::to_string(codigo) + ", " + std::to_string(referencia ? referencia : codigo) +
            ", " + s(nome) + ", " + s(fabricante) + ", " + s(filo) + ", " + std::to_string(origem) +
            ", " + std::to_string(classeId) + ", " + s(classe) + ", " + std::to_string(estoque) +
            ", " + s(embalagem) + ", " + s(cor) + ", " + s(tipo);
        for (double v : vorta)
            sql += ", " + n(v);
        for (double v : querma)
            sql += ", " + n(v);
        sql += ", " + std::to_string(quant1) + ", " + n(custoFilial) + ", " + n(custoSaida) + ", " +
               n(despesa) + ", " + cat + ", " + n(pis) + ", " + n(cofins) + ", " + n(ipi) + ", " +
               s(cstIcms) + ", " + s(cstPis) + ", " + s(calcAuto) + ", " + s(site) + ", " +
               n(dolarEntrada) + ");\n";
        return sql;
    }
};

// The main window opened by the clerk on the head store's database, with scripted dialogs and a
// counted beep; the statements it runs are checked on the schema when the test program ends
// (support/recorded_statements.h).
class Window {
  public:
    explicit Window(const Installation& inst, const std::string& hostDatabase = {})
        : Window(inst.config(), hostDatabase.empty() ? inst.vorta : hostDatabase) {}
    // On the databases that this dbconfig.ini names, opened on `hostDatabase`.
    Window(const std::string& dbconfig, const std::string& hostDatabase) {
        std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << dbconfig;
        platform::redirectFolders(folder.path());
        platform::setBeepHandler([this] { ++beeps; });
        app.setDialogs(dialogs);
        window = std::make_unique<mainwindow::TFormPrincipal>(app);
        window->database().AIBZEPH.setRecorder(&testsupport::programStatements());
        input = std::make_unique<toolkit::UserInput>(window->form());
        window->open("Pravec", hostDatabase, kClerk, TempDatabases::kPassword);
    }
    ~Window() {
        platform::setBeepHandler({});
        platform::redirectFolders(std::nullopt);
    }

    // What a clerk does: choose the store, type the code, press Enter.
    void load(const std::string& store, int code) {
        input->choose(sheet().eLojas(), store);
        input->typeInto(sheet().eCodigo(), std::to_string(code));
        input->pressEnter();
    }

    pricing::CalculationSheet& sheet() { return window->sheet(); }
    pricing::WindowState& state() { return window->state(); }
    toolkit::Form& form() { return window->form(); }
    toolkit::Control& control(const char* name) { return form().control(name); }
    const std::string& caption(const char* name) { return control(name).caption(); }
    std::string text(pricing::Field f) { return sheet().control(f).text(); }

    platform::test::TempFolder folder;
    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    std::unique_ptr<mainwindow::TFormPrincipal> window;
    std::unique_ptr<toolkit::UserInput> input;
    int beeps = 0;
};

}  // namespace pravec::product::test
