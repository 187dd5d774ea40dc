#include "batch/tfrm_lote.h"

#include <system_error>

#include "batch/changed_prices.h"
#include "batch/list_file.h"
#include "batch/undo.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "pricing/sheet.h"

namespace pravec::batch {

using toolkit::Alignment;
using toolkit::Control;
using toolkit::ControlKind;
using F = ListField;

namespace {

struct ColumnSpec {
    F field;
    const char* title;  // null: the field's name
    bool fixed;
    int width;
};

// The grid's columns, in their order.
constexpr ColumnSpec kColumns[] = {
    {F::Codigo, "Código", true, 62},
    {F::CodRef, "Cod Ref", false, 62},
    {F::Produto, nullptr, true, 290},
    {F::Empresa, nullptr, false, 70},
    {F::Perc, nullptr, true, 40},
    {F::CustoSaida, "Custo", true, 62},
    {F::Lucro, nullptr, true, 56},
    {F::Origem, nullptr, false, 48},
    {F::Flag1, "Flag 1", false, 44},
    {F::Flag2, "Flag 2", false, 44},
    {F::Flag3, "Flag 3", false, 44},
    {F::Flag4, "Flag 4", false, 44},
    {F::Flag5, "Flag 5", false, 44},
    {F::Flag6, "Flag 6", false, 44},
    {F::ABC, nullptr, false, 36},
    {F::Calculado, nullptr, true, 64},
    {F::Motivo, nullptr, true, 170},
    {F::Tabela, nullptr, false, 46},
    {F::Preco1, nullptr, false, 62},
    {F::Preco2, nullptr, false, 62},
    {F::Preco3, nullptr, false, 62},
    {F::Preco4, nullptr, false, 62},
    {F::Preco5, nullptr, false, 62},
    {F::Preco6, nullptr, false, 62},
    {F::NovoPreco1, "Novo Preço 1", false, 80},
    {F::NovoPreco2, nullptr, false, 76},
    {F::NovoPreco3, nullptr, false, 76},
    {F::NovoPreco4, nullptr, false, 76},
    {F::NovoPreco5, nullptr, false, 76},
    {F::NovoPreco6, nullptr, false, 76},
    {F::Quantidade, "Qtd.", false, 44},
    {F::Compras1, "Compras 1", false, 70},
    {F::Compras2, "Compras 2", false, 70},
    {F::Compras3, "Compras 3", false, 70},
    {F::Obs, nullptr, false, 150},
    {F::PrecoMinimo, "Preço Mínimo", false, 86},
    {F::PrecoMinimo2, "Preço Mínimo2", false, 92},
};
static_assert(std::size(kColumns) == 37);

const char* fieldName(F f) {
    return fieldSpec(f).name;
}

// Ends the window's transaction when a lookup is done with it, however it ends: an open batch
// window holds no transaction open in the store's database.
class LookupTransaction {
  public:
    explicit LookupTransaction(data::Transaction& t) : t_(t) {}
    ~LookupTransaction() {
        try {
            t_.rollback();
        } catch (const std::exception&) {
            // The attachment is gone; the next lookup reports it.
        }
    }
    LookupTransaction(const LookupTransaction&) = delete;
    LookupTransaction& operator=(const LookupTransaction&) = delete;

  private:
    data::Transaction& t_;
};

}  // namespace

std::filesystem::path ListFolder() {
    const std::filesystem::path folder = platform::folder(platform::Folder::Lists);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw Error("Não foi possível criar a pasta " + folder.string() + ": " + ec.message());
    return folder;
}

// The list as the grid shows and edits it.
class TFrmLote::ListSource : public toolkit::GridSource {
  public:
    explicit ListSource(ListTable& list) : list_(list) {}
    int rowCount() const override { return list_.count(); }
    std::string cellText(int row, const std::string& field) const override {
        return displayText(list_.row(row), *fieldNamed(field));
    }
    void storeRow(int row, const Edits& edits) override {
        ListRecord r = list_.row(row);
        for (const auto& [field, text] : edits)
            setFromText(r, *fieldNamed(field), text);
        list_.store(row, std::move(r));
    }

  private:
    ListTable& list_;
};

BatchFlags& LibraryBatchFlags() {
    static BatchFlags flags;
    return flags;
}

TFrmLote::TFrmLote(toolkit::Application& app, data::Database& database, BatchFlags& flags)
    : app_(app),
      database_(database),
      flags_(flags),
      form_(std::make_unique<toolkit::Form>(app, "FrmLote")),
      source_(std::make_unique<ListSource>(csDados_)),
      tra_(database.AIBZEPH),
      qry_(database.AIBZEPH, tra_),
      removal_(app, database.AIBZEPH) {
    form_->setCaption("Calculo em Lote");
    form_->setGeometry({0, 0, 1180, 644});
    createControls();
    bindHandlers();
    FormCreate();
}

TFrmLote::~TFrmLote() {
    // The grid goes with the form; it must not look at the list on the way.
    DBGrid1().setSource(nullptr);
}

void TFrmLote::createControls() {
    toolkit::Form& f = *form_;
    auto add = [&](const char* name, ControlKind kind, toolkit::Rect r, const char* caption = "",
                   Control* parent = nullptr) -> Control& {
        Control& c = f.add(name, kind, parent);
        c.setGeometry(r);
        c.setCaption(caption);
        return c;
    };
    add("Button1", ControlKind::Button, {10, 10, 120, 28}, "Importar Excel");
    add("btnPromo", ControlKind::Button, {136, 10, 110, 28}, "Tirar Tabela");
    add("eNaoCalcular", ControlKind::CheckBox, {262, 6, 150, 20}, "Não calcular").setEnabled(false);
    add("eLucroNegativo", ControlKind::CheckBox, {262, 28, 190, 20}, "Permitir Lucro Negavito");
    add("eSalvarPrecos", ControlKind::CheckBox, {462, 6, 200, 20}, "Guardar Preço Anterior");
    add("eMaiorValor", ControlKind::CheckBox, {462, 28, 250, 20},
        "Considerar o maior valor (P3 / P4)");
    add("Label1", ControlKind::Label, {730, 16, 62, 16}, "Aumentar");
    eValor_ = &add("eValor", ControlKind::Edit, {794, 12, 50, 24});
    eValor_->setText("0");
    eValor_->setAlignment(Alignment::Right);
    add("Label2", ControlKind::Label, {848, 16, 16, 16}, "%");
    add("Button1111", ControlKind::Button, {868, 10, 80, 28}, "Todos");

    add("Button8", ControlKind::Button, {10, 50, 110, 28}, "Inserir Item");
    add("Button2", ControlKind::Button, {126, 50, 110, 28}, "Limpar Lista");
    add("Button6", ControlKind::Button, {242, 50, 110, 28}, "Deletar Item");
    add("Button3", ControlKind::Button, {358, 50, 110, 28}, "Salvar");
    add("Button4", ControlKind::Button, {474, 50, 110, 28}, "Abrir");
    add("btAlteracoes", ControlKind::Button, {610, 50, 150, 28}, "Lista de alterações");
    add("btDesfazer", ControlKind::Button, {766, 50, 110, 28}, "Desfazer");
    btCalcular_ = &add("btCalcular", ControlKind::Button, {950, 50, 105, 28}, "Executar");
    btCalcular_->setEnabled(false);
    add("btFechar", ControlKind::Button, {1062, 50, 105, 28}, "Fechar");

    DBGrid1_ = &add("DBGrid1", ControlKind::Grid, {10, 88, 1160, 500});
    toolkit::Grid& grid = DBGrid1();
    for (const ColumnSpec& c : kColumns) {
        const ListFieldSpec& spec = fieldSpec(c.field);
        const bool numeric = spec.type != ListFieldType::Text || c.field == F::Quantidade;
        grid.addColumn({spec.name, c.title ? c.title : spec.name, true, c.fixed,
                        numeric ? Alignment::Right : Alignment::Left, c.width});
    }
    grid.setSource(source_.get());

    // The code-entry panel, under the grid beside the row counter while it is open.
    Panel2_ = &add("Panel2", ControlKind::Panel, {220, 594, 620, 42});
    Panel2_->setColor(toolkit::kButtonFace);
    Panel2_->hide();
    add("Label3", ControlKind::Label, {10, 14, 52, 16}, "Código ", Panel2_);
    eCodigo_ = &add("eCodigo", ControlKind::Edit, {64, 10, 110, 24}, "", Panel2_);
    eCodigo_->setText("0");
    add("Label4", ControlKind::Label, {184, 14, 250, 16}, "Digite o código e tecle ENTER   ",
        Panel2_);
    add("Button9", ControlKind::Button, {500, 8, 110, 28}, "Fechar (esc)", Panel2_);

    eQtd_ = &add("eQtd", ControlKind::Label, {10, 606, 200, 18}, "Qtd.: ");
    eQtd_->setFont({0, true, toolkit::kBlack});

    // The preview, at the foot beside the threshold of its highlighting.
    add("Label5", ControlKind::Label, {842, 606, 152, 16}, "Destacar queda acima de");
    Control& queda = add("eQuedaMaxima", ControlKind::Edit, {996, 602, 36, 24});
    queda.setText("10");
    queda.setAlignment(Alignment::Right);
    add("Label6", ControlKind::Label, {1036, 606, 16, 16}, "%");
    add("btSimular", ControlKind::Button, {1062, 598, 105, 28}, "Simular");
}

void TFrmLote::bindHandlers() {
    toolkit::Form& f = *form_;
    auto click = [&](const char* name, void (TFrmLote::*handler)()) {
        f.control(name).onClick = [this, handler](Control&) { (this->*handler)(); };
    };
    click("Button1", &TFrmLote::Button1Click);
    click("Button1111", &TFrmLote::Button1111Click);
    click("Button8", &TFrmLote::Button8Click);
    click("Button2", &TFrmLote::Button2Click);
    click("Button6", &TFrmLote::Button6Click);
    click("Button3", &TFrmLote::Button3Click);
    click("Button4", &TFrmLote::Button4Click);
    click("btCalcular", &TFrmLote::btCalcularClick);
    click("btFechar", &TFrmLote::btFecharClick);
    click("btDesfazer", &TFrmLote::btDesfazerClick);
    click("btAlteracoes", &TFrmLote::btAlteracoesClick);
    click("btSimular", &TFrmLote::btSimularClick);
    click("eNaoCalcular", &TFrmLote::eNaoCalcularClick);
    click("btnPromo", &TFrmLote::btnPromoClick);
    f.control("Button9").onClick = [this](Control&) {
        Panel2_->hide();
        DBGrid1_->setFocus();
    };
    DBGrid1_->onEnter = [this](Control&) { DBGrid1Enter(); };
    eCodigo_->onKeyPress = [this](Control&, char32_t& key) { eCodigoKeyPress(key); };
    eCodigo_->onKeyDown = [this](Control&, int& key, toolkit::Shift) { eCodigoKeyDown(key); };
    eValor_->onKeyPress = [](Control&, char32_t& key) {
        if (!(key >= U'0' && key <= U'9') && key != U'-' && key != toolkit::chars::Backspace)
            key = 0;
    };
    f.onClose = [this](toolkit::Form&) { FormClose(); };
    csDados_.AfterPost = [this] { csDadosAfterPost(); };
    // The counter tells the rows as they are, also after a deletion or a file.
    csDados_.Changed = [this] {
        DBGrid1().refresh();
        eQtd_->setCaption("Qtd.: " + std::to_string(csDados_.count()));
    };
}

void TFrmLote::FormCreate() {
    eCodigo_->setAlignment(Alignment::Right);
    config::CarregarColunas(layout_, ConfigColumns);
}

const std::vector<ListRecord>& TFrmLote::rows() {
    DBGrid1().post();
    return csDados_.rows();
}

int TFrmLote::Percentual() const {
    try {
        return parseInteger(eValor_->text());
    } catch (const ConvertError&) {
        return 0;
    }
}

void TFrmLote::enableRun() {
    btCalcular_->setEnabled(!csDados_.empty());
}

void TFrmLote::FormClose() {
    SaveListFile(rows(), ListFolder() / kWorkingListFile);
}

void TFrmLote::Button1111Click() {
    DBGrid1().post();
    btCalcular_->setEnabled(true);
    const int perc = Percentual();
    DBGrid1().setColumnVisible(fieldName(F::Perc), perc != 0);
    for (int i = 0; i < csDados_.count(); ++i) {
        ListRecord r = csDados_.row(i);
        r.set(F::Perc, perc);
        r.set(F::NovoPreco2, perc * r.number(F::Preco2) * 0.01 + r.number(F::Preco2));
        r.clear(F::CustoSaida);
        r.clear(F::Lucro);
        csDados_.store(i, std::move(r));
    }
    DBGrid1().setCurrent(0, DBGrid1().col());
}

void TFrmLote::Button8Click() {
    Panel2_->show();
    eCodigo_->setFocus();
}

void TFrmLote::Button2Click() {
    if (!app_.dialogs().confirm("Confirma limpar lista ativa?"))
        return;
    DBGrid1().cancel();
    csDados_.clear();
    enableRun();
}

void TFrmLote::Button6Click() {
    DBGrid1().cancel();
    csDados_.erase(DBGrid1().row());
    enableRun();
}

void TFrmLote::Button3Click() {
    DBGrid1().post();
    const std::filesystem::path folder = ListFolder();
    const auto name =
        app_.dialogs().inputBox("Salvar Arquivo", "Digite o nome do arquivo a ser salvo", "");
    if (!name)
        return;
    if (name->find_first_of("/\\") != std::string::npos) {
        app_.dialogs().error("O nome \"" + *name +
                             "\" não serve: digite só o nome do arquivo, sem pastas.\r"
                             "A lista não foi salva.");
        return;
    }
    const std::filesystem::path file = folder / (*name + ".xml");
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        app_.dialogs().error("Já existe uma pasta chamada \"" + file.filename().string() +
                             "\" em " + folder.string() +
                             ": escolha outro nome.\rA lista não foi salva.");
        return;
    }
    SaveListFile(csDados_.rows(), file);
    app_.dialogs().information("Lista Salva");
}

void TFrmLote::Button4Click() {
    const std::filesystem::path start = OpenDialog1FileName.empty()
                                            ? platform::folder(platform::Folder::Lists)
                                            : OpenDialog1FileName;
    const auto chosen = app_.dialogs().openFile(
        "Abrir", "Listas e planilhas|*.xml;*.xlsx;*.xls|Todos os arquivos|*", start);
    if (!chosen)
        return;
    OpenDialog1FileName = *chosen;
    // Read whole before anything changes: a file that is no list leaves the list as it was.
    std::vector<ListRecord> rows = LoadListFile(*chosen);
    DBGrid1().cancel();
    csDados_.replace(std::move(rows));
}

void TFrmLote::btCalcularClick() {
    flags_.LoteExecutar = true;
    form_->close();
}

void TFrmLote::btSimularClick() {
    DBGrid1().post();
    if (Simular)
        Simular();
}

double TFrmLote::QuedaMaxima() const {
    return pricing::parseNumber(control("eQuedaMaxima").text());
}

void TFrmLote::btFecharClick() {
    flags_.LoteExecutar = false;
    form_->close();
}

void TFrmLote::btDesfazerClick() {
    const std::string file = OpenDialog1FileName.empty() ? std::string(kWorkingListFile)
                                                         : OpenDialog1FileName.filename().string();
    std::optional<UndoResult> result;
    try {
        result = Desfazer(app_.dialogs(), database_, rows(), EmpresaLote, {CurrentUserName, file},
                          Rights);
    } catch (const UndoStopped& stopped) {
        // What was put back before the error is reported too.
        if (UndoDone)
            UndoDone(stopped.done());
        throw;
    }
    if (result && UndoDone)
        UndoDone(*result);
}

void TFrmLote::btAlteracoesClick() {
    ListaDeAlteracoes(app_.dialogs(), database_, rows(), EmpresaLote,
                      platform::folder(platform::Folder::Lists));
}

void TFrmLote::eNaoCalcularClick() {
    control("eLucroNegativo").setEnabled(!control("eNaoCalcular").checked());
}

void TFrmLote::btnPromoClick() {
    removal_.Menu(control("btnPromo"), rows(), StoreCode);
}

void TFrmLote::DBGrid1Enter() {
    Panel2_->hide();
}

void TFrmLote::csDadosAfterPost() {
    eQtd_->setCaption("Qtd.: " + std::to_string(csDados_.count()));
    eQtd_->repaint();
}

void TFrmLote::OcultarColunas(bool show) {
    toolkit::Grid& grid = DBGrid1();
    const config::ImportLayout& l = layout_;
    auto set = [&](F f, bool on) { grid.setColumnVisible(fieldName(f), on); };
    const std::pair<F, const std::string*> imported[] = {
        {F::Origem, &l.ColOrigem},       {F::Flag1, &l.ColFlag[0]},
        {F::Flag2, &l.ColFlag[1]},       {F::Flag3, &l.ColFlag[2]},
        {F::Flag4, &l.ColFlag[3]},       {F::Flag5, &l.ColFlag[4]},
        {F::Flag6, &l.ColFlag[5]},       {F::ABC, &l.ColABC},
        {F::Compras1, &l.ColCompras[0]}, {F::Compras2, &l.ColCompras[1]},
        {F::Compras3, &l.ColCompras[2]}, {F::Obs, &l.ColObs},
    };
    for (const auto& [f, letter] : imported)
        set(f, !letter->empty());
    for (F f : {F::Perc, F::CustoSaida, F::Lucro, F::PrecoMinimo})
        set(f, show);
    for (int i = 1; i <= 6; ++i) {
        set(Preco(i), show);
        set(NovoPreco(i), show);
    }
    set(F::Tabela, !l.Tab50000.ColEntraSaiTabela.empty() || !l.Tab70000.ColEntraSaiTabela.empty() ||
                       l.Tab50000.EntraTabela || l.Tab70000.EntraTabela);
    set(F::Quantidade, !l.Tab50000.ColQuantidade.empty() || !l.Tab70000.ColQuantidade.empty());
}

void TFrmLote::restartTransaction(data::TransactionAccess access) {
    qry_.close();
    if (tra_.active())
        tra_.rollback();
    tra_.start(access);
}

void TFrmLote::eCodigoKeyPress(char32_t& key) {
    const bool digit = key >= U'0' && key <= U'9';
    if (!digit && key != toolkit::chars::Backspace && key != toolkit::chars::Enter &&
        key != toolkit::chars::Escape)
        key = 0;
}

void TFrmLote::eCodigoKeyDown(int& key) {
    if (key == toolkit::keys::Escape) {
        Panel2_->hide();
        DBGrid1_->setFocus();
    } else if (key == toolkit::keys::Enter) {
        // An empty box is no number: the conversion error goes to the error handler.
        const int code = parseInteger(eCodigo_->text());
        restartTransaction(data::TransactionAccess::ReadOnly);
        const LookupTransaction lookup(tra_);
        std::optional<ListRecord> row = TypedCodeRow(qry_, code);
        if (!row) {
            app_.dialogs().error("Código não encontrado");
            eCodigo_->setFocus();
            eCodigo_->selectAll();
            return;
        }
        DBGrid1().post();
        ListRecord& r = *row;
        r.set(F::Perc, Percentual());
        r.set(F::Empresa, EmpresaLote);
        csDados_.append(std::move(r));
        DBGrid1().setCurrent(csDados_.count() - 1, DBGrid1().col());
        eCodigo_->setFocus();
        eCodigo_->selectAll();
    }
    enableRun();
    flags_.LoteAplicarPrecos = true;
}

void TFrmLote::ExpandirReferencia(int code, const std::string& store, const CellReader& cell,
                                  bool previousPriceMode) {
    restartTransaction(data::TransactionAccess::ReadOnly);
    const LookupTransaction lookup(tra_);
    if (!OpenFamily(qry_, layout_, code)) {
        app_.dialogs().error("Código " + std::to_string(code) + " não encontrado");
        return;
    }
    DBGrid1().post();
    AppendFamilyRows(qry_, layout_, code, store, cell, previousPriceMode, Percentual(), csDados_);
}

}  // namespace pravec::batch
