// pravec-batch: the batch run without a display. Opens the main window on an installation as
// pravec-sheet does, chooses the store, and runs "Automático" as a clerk runs a list: the batch
// window opened, a list file opened there ("Abrir") or a spreadsheet imported (the steps of
// "Importar Excel" after its dialogs, with the installation's config_columns.ini or the layout of
// --config; --guardar-precos answers its question about previous prices), the run's options as
// the flags give them, "Executar", Yes to the question; the result view is closed with "Fechar".
// Prints the result list as one JSON object on standard output:
//
//   {"store": "VORTA", "file": "...", "ran": true, "rows": [{"Codigo": 1000001, ...,
//    "Calculado": "SIM", "Lucro": 28.23, "CustoSaida": 107.66, "Precos": [150, ...]}, ...],
//    "messages": [...]}
//
// where every row carries the list's non-empty fields and, when it ended "SIM" with prices to
// apply, "Precos": the six prices of its product row after the run. A progress line on standard
// error follows the rows; dialogs are printed there too, with the answer they got.
//
// With --simular the list is previewed instead ("Simular" in the window, the window then closed
// with "Fechar"): nothing is written, and the JSON has "preview": true and per row what the run
// would do:
//
//   {"Codigo": 1000001, "Produto": "...", "Calculado": "NÃO", "Motivo": "lucro negativo",
//    "PrecosAtuais": [...], "Precos": [...], "CustoSaida": 107.66, "Lucro": -2.5,
//    "Destaque": true}
//
// "Destaque" marks a negative margin or a price falling by more than --queda-maxima percent
// (default 10). Its exit status is 0 when the preview went through the whole list.
//
// With --desfazer the list is undone instead ("Desfazer" in the window, its question answered Yes,
// the window then closed with "Fechar"): every family of the list gets back the prices a run with
// --guardar-precos kept. The JSON has "undo": true, "undone", the families put back, each restored
// product row with its six prices now, the families without kept prices, the kept rows whose
// product is gone, the families the user's rights keep as they are, with the reason, and the
// families another changed since the run ("changed", left as they are):
//
//   {"store": "VORTA", "file": "...", "undo": true, "undone": true, "families": [1000001],
//    "restored": [{"Codigo": 1000001, "Precos": [...]}, ...], "withoutSnapshot": [1000002],
//    "missing": [], "refused": [{"Codigo": 1000003, "Motivo": "promoção restrita"}],
//    "changed": [], "messages": [...]}
//
// A row of a run that the user's rights refuse ends "NÃO" with its "Motivo" ("promoção restrita",
// "sem permissão para o 50.000", "lucro negativo sem permissão"), in the run's rows and in the
// preview's. A user without the calculation right is told so in "messages" and nothing runs.
//
// Its exit status is 0 when some family was put back; 1 when nothing was: a list refused (empty,
// another store's), no family with kept prices, or an error (the families before it stay put
// back, as the message in "messages" says).
//
// --alteracoes FILE writes the list of changed prices ("Lista de alterações") after the run or the
// preview: each product of the list once, with its prices before the run (read before "Executar")
// and after it, or before and after the preview's row. FILE ends in .xlsx or .csv; a bare name
// goes into the list folder, as the window's command puts it; a name with a folder in it is taken
// as given. The file is written also when no price changed (its titles only), so that no older
// list is left there to be taken for this one; the JSON names it: "changes": {"file": "...",
// "rows": 2}.
//
// The password is asked on the terminal without echo, or read from the first line of standard
// input with --password-stdin; it is never an argument.
//
// Exit status: 0 when the list ran to its end; 1 when the installation could not be opened, the
// list or spreadsheet could not be read, the run did not take place (a list of another store, an
// import without rows) or
// it stopped on an error (the rows before it keep what they wrote; the JSON shows each row as it
// ended, the failing one "NÃO"); 2 for refused arguments. SIGINT and SIGTERM end the program at
// once (status 128 + the signal).
//
// --help and the manual page: tools/batch/help_page.cpp.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "batch/changed_prices.h"
#include "batch/import.h"
#include "batch/list_file.h"
#include "batch/preview.h"
#include "batch/run.h"
#include "batch/tfrm_lote.h"
#include "batch/undo.h"
#include "data/stores.h"
#include "mainwindow/form_principal.h"
#include "pricing/sheet.h"
#include "saving/product_prices.h"
#include "saving/rights.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"
#include "tools/common/console.h"
#include "tools/common/headless_window.h"
#include "tools/common/help_pages.h"

namespace {

using namespace pravec;
using batch::ListField;

const char* const kProgram = "pravec-batch";

struct Options {
    std::optional<std::string> folder, database, user, store, list, spreadsheet, config,
        quedaMaxima, alteracoes;
    bool passwordStdin = false;
    bool help = false, version = false;
    bool aplicarPrecos = false, naoCalcular = false, guardarPrecos = false, lucroNegativo = false,
         maiorValor = false, simular = false, desfazer = false;
};

int usage(const std::string& problem) {
    std::cerr << kProgram << ": " << problem << '\n' << tools::usageText(tools::BatchHelp());
    return 2;
}

// The name ends in .xlsx or .csv (in any case), the two kinds of the list of changed prices.
bool listExtension(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".xlsx" || ext == ".csv";
}

// The options, or the reason they are refused (a refused argument is named without its value).
std::string parse(const std::vector<std::string>& arguments, Options& o) {
    const std::array<std::pair<const char*, bool Options::*>, 10> switches{{
        {"--simular", &Options::simular},
        {"--desfazer", &Options::desfazer},
        {"--password-stdin", &Options::passwordStdin},
        {"--help", &Options::help},
        {"--version", &Options::version},
        {"--aplicar-precos", &Options::aplicarPrecos},
        {"--nao-calcular", &Options::naoCalcular},
        {"--guardar-precos", &Options::guardarPrecos},
        {"--lucro-negativo", &Options::lucroNegativo},
        {"--maior-valor", &Options::maiorValor},
    }};
    const std::array<std::pair<const char*, std::optional<std::string> Options::*>, 9> valued{{
        {"--queda-maxima", &Options::quedaMaxima},
        {"--alteracoes", &Options::alteracoes},
        {"--folder", &Options::folder},
        {"--database", &Options::database},
        {"--user", &Options::user},
        {"--store", &Options::store},
        {"--list", &Options::list},
        {"--spreadsheet", &Options::spreadsheet},
        {"--config", &Options::config},
    }};
    if (std::string why = tools::readArguments(arguments, o, switches, valued); !why.empty())
        return why;
    if (o.help || o.version)
        return {};
    if (std::string why = tools::installationRefusal(o.folder, o.database, o.user); !why.empty())
        return why;
    if (o.list.has_value() == o.spreadsheet.has_value())
        return "dê --list ou --spreadsheet, um dos dois";
    if (o.config && !o.spreadsheet)
        return "--config é o layout de --spreadsheet";
    if (o.quedaMaxima && !o.simular)
        return "--queda-maxima é da simulação (--simular)";
    if (o.quedaMaxima && !pricing::readNumber(*o.quedaMaxima))
        return "--queda-maxima precisa de um número";
    if (o.desfazer) {
        const std::pair<bool, const char*> runOnly[] = {
            {o.simular, "--simular"},
            {o.aplicarPrecos, "--aplicar-precos"},
            {o.naoCalcular, "--nao-calcular"},
            {o.guardarPrecos, "--guardar-precos"},
            {o.lucroNegativo, "--lucro-negativo"},
            {o.maiorValor, "--maior-valor"},
            {o.alteracoes.has_value(), "--alteracoes"},
        };
        for (const auto& [given, name] : runOnly)
            if (given)
                return std::string(name) + " é do cálculo, não de --desfazer";
    }
    if (o.alteracoes && !listExtension(*o.alteracoes))
        return "--alteracoes precisa de um nome .xlsx ou .csv";
    if (o.store && !data::findStore(*o.store))
        return "loja desconhecida " + *o.store;
    return {};
}

// One row of the result as JSON: its non-empty fields, and the prices of its product row.
std::string rowJson(const batch::ListRecord& r, const std::optional<std::array<double, 6>>& p) {
    std::string out = "{";
    for (std::size_t f = 0; f < batch::kListFieldCount; ++f) {
        const auto field = static_cast<ListField>(f);
        if (r.isNull(field))
            continue;
        const batch::ListFieldInfo& info = batch::fieldInfo(field);
        out += (out.size() > 1 ? ", " : "") + tools::jsonString(info.name) + ": ";
        switch (info.type) {
            case batch::ListFieldType::Integer:
                out += std::to_string(r.integer(field));
                break;
            case batch::ListFieldType::Float:
                out += tools::jsonNumber(r.number(field));
                break;
            case batch::ListFieldType::Text:
                out += tools::jsonString(r.text(field));
                break;
        }
    }
    if (p) {
        out += ", \"Precos\": [";
        for (std::size_t i = 0; i < p->size(); ++i)
            out += (i ? ", " : "") + tools::jsonNumber((*p)[i]);
        out += "]";
    }
    return out + "}";
}

std::string pricesJson(const std::array<double, 6>& p) {
    std::string out = "[";
    for (std::size_t i = 0; i < p.size(); ++i)
        out += (i ? ", " : "") + tools::jsonNumber(p[i]);
    return out + "]";
}

// One row of a preview as JSON.
std::string previewJson(const batch::PreviewRow& r, double maxDrop) {
    std::string out = "{\"Codigo\": " + std::to_string(r.codigo) +
                      ", \"Produto\": " + tools::jsonString(r.produto) +
                      ", \"Calculado\": " + tools::jsonString(r.calculado);
    if (r.reason != batch::PreviewReason::None)
        out += ", \"Motivo\": " + tools::jsonString(std::string(batch::ReasonText(r.reason)));
    if (r.oldPrices)
        out += ", \"PrecosAtuais\": " + pricesJson(*r.oldPrices);
    if (r.newPrices)
        out += ", \"Precos\": " + pricesJson(*r.newPrices);
    if (r.custoSaida)
        out += ", \"CustoSaida\": " + tools::jsonNumber(*r.custoSaida);
    if (r.lucro)
        out += ", \"Lucro\": " + tools::jsonNumber(*r.lucro);
    return out + ", \"Destaque\": " + (batch::Highlighted(r, maxDrop) ? "true" : "false") + "}";
}

// The six prices of a product row as the connection sees them; none without the row.
std::optional<std::array<double, 6>> productPrices(data::Database& database, int code) {
    if (std::optional<saving::ProductPrices> row = saving::ReadProductPrices(database, code))
        return row->prices;
    return std::nullopt;
}

std::string codesJson(const std::vector<int>& codes) {
    std::string out = "[";
    for (std::size_t i = 0; i < codes.size(); ++i)
        out += (i ? ", " : "") + std::to_string(codes[i]);
    return out + "]";
}

// Each product of the list once, with the prices it had before the run (`before`, read then by
// PricesAfterRun) and those its product row has now (`after`, read the same way after the run).
std::vector<batch::PriceChange> RunChanges(const std::vector<batch::PriceChange>& before,
                                           const std::vector<batch::PriceChange>& after) {
    std::vector<batch::PriceChange> changes;
    auto byCode = [](const std::vector<batch::PriceChange>& in, int code) {
        return std::find_if(in.begin(), in.end(),
                            [code](const batch::PriceChange& c) { return c.code == code; });
    };
    for (const batch::PriceChange& b : before) {
        if (byCode(changes, b.code) != changes.end())
            continue;
        batch::PriceChange& c = changes.emplace_back(b);
        c.before = b.after;
        const auto now = byCode(after, b.code);
        c.after = now != after.end() ? now->after : b.after;
    }
    return changes;
}

// Writes the list of changed prices where --alteracoes says: a bare name into the list folder,
// a name with a folder as given. Its JSON member; raises what the writing raises.
std::string writeChanges(const std::string& name, const std::vector<batch::PriceChange>& changes) {
    const std::filesystem::path file = std::filesystem::path(name).has_parent_path()
                                           ? std::filesystem::absolute(name)
                                           : std::filesystem::absolute(batch::ListFolder() / name);
    const int count = batch::SaveChangedPrices(changes, file);
    return ",\n \"changes\": {\"file\": " + tools::jsonString(file.string()) +
           ", \"rows\": " + std::to_string(count) + "}";
}

// The list or spreadsheet the arguments name, checked before anything opens: a list file is read
// whole, so that a file that is no list is told at once; a spreadsheet must exist. Its absolute
// path, or none when it is refused (told on standard error).
std::optional<std::filesystem::path> checkList(const Options& options) {
    const std::filesystem::path list =
        std::filesystem::absolute(options.list ? *options.list : *options.spreadsheet);
    if (options.list) {
        try {
            batch::LoadListFile(list);
        } catch (const std::exception& e) {
            std::cerr << kProgram << ": " << e.what() << '\n';
            return std::nullopt;
        }
    } else if (std::error_code ec; !std::filesystem::is_regular_file(list, ec)) {
        std::cerr << kProgram << ": " << list.string() << " não existe\n";
        return std::nullopt;
    }
    return list;
}

// The batch run on an open main window, step by step as a clerk goes: the store chosen, the
// answers of the batch window and of the result view made ready, "Automático", then the JSON of
// what the run, the preview or the undo left.
class BatchJob {
  public:
    BatchJob(const Options& options, std::filesystem::path list, tools::HeadlessWindow& headless)
        : options_(options),
          list_(std::move(list)),
          window_(headless.window),
          dialogs_(*headless.dialogs),
          errorsHandled_(headless.errorsHandled),
          input_(window_.form()),
          maxDrop_(options.quedaMaxima ? *pricing::readNumber(*options.quedaMaxima) : 10) {}

    // The store of --store, or the window's own.
    void chooseStore() {
        if (options_.store)
            input_.choose(window_.sheet().eLojas(), *options_.store);
        store_ = window_.sheet().eLojas().text();
    }

    // The progress line on standard error: rewritten in place on a terminal, one line a row
    // elsewhere.
    void showProgress() {
        const bool terminal = isatty(STDERR_FILENO) != 0;
        window_.batchRunner().RowDone = [terminal](int row, int count, const batch::ListRecord& r) {
            std::cerr << (terminal ? "\r" : "") << kProgram << ": " << row << '/' << count
                      << " código " << r.integer(ListField::Codigo) << ' '
                      << r.text(ListField::Calculado) << (terminal && row < count ? "" : "\n")
                      << std::flush;
        };
    }

    // What the clerk does in the batch window the command opens first (the result view is the
    // second, closed with "Fechar"), and what the undo and the preview leave.
    void answerTheWindows() {
        window_.batchCommand().WindowCreated = [this](batch::TFrmLote& created) {
            if (frm_ == nullptr) {
                frm_ = &created;
                frm_->hooks().UndoDone = [this](const batch::UndoResult& r) { undone_ = r; };
            }
        };
        window_.batchRunner().PreviewShown = [this](batch::PreviewView& view) {
            preview_ = view.rows();
        };
        dialogs_.answerModal([this](toolkit::Form& f) { return actInBatchWindow(f); });
        dialogs_.answerModal([this](toolkit::Form& f) {
            ran_ = true;
            toolkit::UserInput(f).click(f.control("btFechar"));
            return toolkit::ModalResult::Cancel;
        });
    }

    // "Automático"; without the calculation right the window shows none, and the user is told so.
    void runAutomatico() {
        if (window_.state().rights.PermCalculo)
            input_.click(window_.form().control("Button5"));
        else
            dialogs_.error(saving::kNoCalculationRight);
    }

    // Prints the JSON of the undo, the preview or the run; the program's exit status.
    int report() {
        head_ = "{\"store\": " + tools::jsonString(store_) +
                ", \"file\": " + tools::jsonString(list_.string());
        if (options_.desfazer)
            return undoReport();
        if (options_.simular)
            return previewReport();
        return runReport();
    }

  private:
    // The list into the batch window: the file opened ("Abrir"), or the import's own steps with
    // the layout of the installation or of --config, its question about previous prices answered
    // by --guardar-precos.
    void fillBatchWindow(toolkit::Form& f) {
        toolkit::UserInput in(f);
        batch::BatchFlags& flags = batch::LibraryBatchFlags();
        if (options_.list) {
            dialogs_.answerFile(list_);
            in.click(f.control("Button4"));
            flags.LoteAplicarPrecos = options_.aplicarPrecos;
            f.control("btCalcular").setEnabled(true);
        } else {
            if (options_.config)
                frm_->import().setConfigColumns(std::filesystem::absolute(*options_.config));
            dialogs_.answer(options_.guardarPrecos ? toolkit::Button::Yes : toolkit::Button::No);
            frm_->import().PrepararImportacao();
            dialogs_.forgetButtonAnswers();
            frm_->setOpenDialog1FileName(list_);
            frm_->import().ImportarPlanilha(list_);
            flags.LoteAplicarPrecos = flags.LoteAplicarPrecos || options_.aplicarPrecos;
        }
        listed_ = true;
    }

    // The run's options as the flags give them.
    void tickOptions(toolkit::Form& f) {
        f.control("eNaoCalcular").setChecked(options_.naoCalcular);
        if (options_.list || options_.guardarPrecos)
            f.control("eSalvarPrecos").setChecked(options_.guardarPrecos);
        f.control("eLucroNegativo").setChecked(options_.lucroNegativo);
        f.control("eMaiorValor").setChecked(options_.maiorValor);
        withPrices_ = batch::LibraryBatchFlags().LoteAplicarPrecos;
    }

    // The batch window: the list filled in, then "Desfazer" (its question answered Yes),
    // "Simular" or "Executar" (the question that follows answered Yes); the first two leave the
    // window with "Fechar".
    toolkit::ModalResult actInBatchWindow(toolkit::Form& f) {
        toolkit::UserInput in(f);
        fillBatchWindow(f);
        if (options_.desfazer) {
            dialogs_.answer(toolkit::Button::Yes);
            in.click(f.control("btDesfazer"));
            dialogs_.forgetButtonAnswers();
            in.click(f.control("btFechar"));
            return toolkit::ModalResult::Cancel;
        }
        tickOptions(f);
        if (options_.simular) {
            in.typeInto(f.control("eQuedaMaxima"), pricing::formatNumber(maxDrop_, 2, false));
            in.click(f.control("btSimular"));
            in.click(f.control("btFechar"));
            return toolkit::ModalResult::Cancel;
        }
        if (options_.alteracoes) {
            try {
                beforeRun_ =
                    batch::PricesAfterRun(window_.database(), frm_->rows(), frm_->EmpresaLote());
            } catch (const std::exception& e) {
                tell(e);
            }
        }
        dialogs_.answer(toolkit::Button::Yes);
        in.click(f.control("btCalcular"));
        // "Executar" disabled (an import without rows): the clerk closes the window.
        if (!batch::LibraryBatchFlags().LoteExecutar)
            in.click(f.control("btFechar"));
        return toolkit::ModalResult::Ok;
    }

    // An undo that stopped still lists what it put back before the error.
    int undoReport() {
        const bool done = undone_ && undone_->complete && !undone_->families.empty();
        std::string json = head_ + ", \"undo\": true, \"undone\": " + (done ? "true" : "false");
        if (undone_) {
            json += ", \"families\": " + codesJson(undone_->families) + ",\n \"restored\": [";
            for (std::size_t i = 0; i < undone_->restored.size(); ++i) {
                const int code = undone_->restored[i];
                json += (i ? ",\n  " : "\n  ") + ("{\"Codigo\": " + std::to_string(code));
                if (const auto prices = pricesNow(code))
                    json += ", \"Precos\": " + pricesJson(*prices);
                json += "}";
            }
            json += "],\n \"withoutSnapshot\": " + codesJson(undone_->withoutSnapshot) +
                    ", \"missing\": " + codesJson(undone_->missing) + ", \"refused\": [";
            for (std::size_t i = 0; i < undone_->refused.size(); ++i) {
                const batch::RefusedFamily& f = undone_->refused[i];
                json += (i ? ", " : "") + ("{\"Codigo\": " + std::to_string(f.code)) +
                        ", \"Motivo\": " +
                        tools::jsonString(std::string(saving::RefusalText(f.reason))) + "}";
            }
            json += "], \"changed\": " + codesJson(undone_->changed);
        }
        return finish(json, done);
    }

    int previewReport() {
        std::string json = head_ + ", \"preview\": true, \"rows\": [";
        if (preview_) {
            for (std::size_t i = 0; i < preview_->size(); ++i)
                json += (i ? ",\n  " : "\n  ") + previewJson((*preview_)[i], maxDrop_);
            json += "]" + changesJson([&] { return batch::PreviewChanges(*preview_); });
        } else {
            json += "]";
        }
        return finish(json, preview_.has_value());
    }

    // The rows as the run ended them (also when it stopped on an error); without a run, the list
    // as the batch window left it in CalcTemp.xml (none when the list never came into the window:
    // an import that failed).
    std::vector<batch::ListRecord> rowsLeft() {
        try {
            if (const auto& last = window_.batchRunner().lastRun())
                return *last;
            if (listed_)
                return batch::LoadListFile(batch::ListFolder() / batch::kWorkingListFile);
        } catch (const std::exception& e) {
            tell(e);
        }
        return {};
    }

    int runReport() {
        const std::vector<batch::ListRecord> rows = rowsLeft();
        std::string json = head_ + ", \"ran\": " + (ran_ ? "true" : "false") + ", \"rows\": [";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const batch::ListRecord& r = rows[i];
            std::optional<std::array<double, 6>> prices;
            if (withPrices_ && r.text(ListField::Calculado) == "SIM")
                prices = pricesNow(r.integer(ListField::Codigo));
            json += (i ? ",\n  " : "\n  ") + rowJson(r, prices);
        }
        json += "]";
        // Also after a run that stopped on an error: the rows before it changed their prices.
        if (beforeRun_) {
            json += changesJson([&] {
                return RunChanges(
                    *beforeRun_, batch::PricesAfterRun(window_.database(), rows,
                                                       batch::BatchCommand::ListStoreCode(store_)));
            });
        }
        return finish(json, ran_);
    }

    // The JSON's last member and its end, the program's end and its status.
    int finish(std::string json, bool done) {
        json += ",\n \"messages\": [";
        const std::vector<std::string> messages = dialogs_.messages();
        for (std::size_t i = 0; i < messages.size(); ++i)
            json += (i ? ", " : "") + tools::jsonString(messages[i]);
        std::cout << json << "]}\n" << std::flush;
        input_.closeForm();
        return done && errorsHandled_ == 0 ? 0 : 1;
    }

    // The list of changed prices, when asked for: its JSON member, empty when it failed.
    std::string changesJson(const std::function<std::vector<batch::PriceChange>()>& changes) {
        if (!options_.alteracoes)
            return {};
        try {
            return writeChanges(*options_.alteracoes, changes());
        } catch (const std::exception& e) {
            tell(e);
            return {};
        }
    }

    // A product row's six prices now. A database that fails a read (a server gone) is told once
    // and not asked again for every row.
    std::optional<std::array<double, 6>> pricesNow(int code) {
        if (!readable_)
            return std::nullopt;
        try {
            return productPrices(window_.database(), code);
        } catch (const std::exception& e) {
            tell(e);
            readable_ = false;
            return std::nullopt;
        }
    }

    // An error on the way: told on standard error, and the exit status becomes 1.
    void tell(const std::exception& e) {
        std::cerr << kProgram << ": " << e.what() << '\n';
        ++errorsHandled_;
    }

    const Options& options_;
    const std::filesystem::path list_;
    mainwindow::TFormPrincipal& window_;
    toolkit::ConsoleDialogs& dialogs_;
    std::size_t& errorsHandled_;
    toolkit::UserInput input_;
    const double maxDrop_;
    std::string store_;
    std::string head_;

    batch::TFrmLote* frm_ = nullptr;  // the batch window the command opens first
    std::optional<batch::UndoResult> undone_;
    bool listed_ = false;      // the list came into the batch window
    bool withPrices_ = false;  // it carried prices to apply
    bool ran_ = false;         // the result view came: the run took place
    bool readable_ = true;
    std::optional<std::vector<batch::PriceChange>> beforeRun_;
    std::optional<std::vector<batch::PreviewRow>> preview_;
};

int run(const Options& options) {
    const std::optional<std::string> database =
        tools::databaseToOpen(kProgram, options.folder, options.database);
    if (!database)
        return 1;
    const std::optional<std::filesystem::path> list = checkList(options);
    if (!list)
        return 1;
    std::optional<std::string> password = tools::readPassword(kProgram, options.passwordStdin);
    if (!password)
        return 1;
    tools::HeadlessWindow headless;
    if (!headless.open(kProgram, *database, *options.user, *password))
        return 1;

    BatchJob job(options, *list, headless);
    job.chooseStore();
    job.showProgress();
    job.answerTheWindows();
    job.runAutomatico();
    return job.report();
}

}  // namespace

int main(int argc, char** argv) {
    tools::endOnSignals(kProgram);
    Options options;
    if (const std::string refusal = parse(std::vector<std::string>(argv + 1, argv + argc), options);
        !refusal.empty()) {
        return usage(refusal);
    }
    if (options.help) {
        std::cout << tools::helpText(tools::BatchHelp());
        return 0;
    }
    if (options.version) {
        std::cout << tools::versionText(kProgram);
        return 0;
    }
    return run(options);
}
