/*
 * Builds the batch window and answers its buttons: the user fills a price list, changes it and
 * leaves it for the run. The rows live in csDados_; the grid reads and edits them through
 * ListSource, while typed codes, the import and opened files feed the same list. A cell still
 * being edited is not in the list until the grid posts it, so handlers that use the list as typed
 * post first, and those that discard rows cancel the edit instead. The run does not start here:
 * "Executar" sets LoteExecutar and closes the window, while "Simular" hands the open window to its
 * opener. Closing writes the list to the working file.
 */
#include "batch/tfrm_lote.h"

#include <system_error>

#include "batch/changed_prices.h"
#include "batch/list_columns.h"
#include "batch/list_file.h"
#include "batch/undo.h"
#include "platform/paths.h"
#include "pricing/sheet.h"

namespace pravec::batch {

using toolkit::Alignment;
using toolkit::Control;
using toolkit::ControlKind;
using F = ListField;

// The list as the grid shows and edits it.
class TFrmLote::ListSource : public toolkit::GridSource {
  public:
    explicit ListSource(ListTable& list) : list_(list) {}
    int rowCount() const override { return list_.count(); }
    std::string cellText(int row, const std::string& field) const override {
        // The looked-up field is dereferenced unchecked, so each column name given to the grid
        // must be one that fieldNamed knows.
        return displayText(list_.row(row), *fieldNamed(field));
    }
    // A typed text as its field will hold it; one that does not fit is told with the place of
    // the list it was typed into.
    std::string editedText(int row, const std::string& field,
                           const std::string& text) const override {
        const F f = *fieldNamed(field);
        // The text is tried on an empty scratch record, so a conversion that fails leaves the list
        // untouched.
        ListRecord r;
        try {
            setFromText(r, f, text);
        } catch (const ConvertError& e) {
            // Rows count from 0 here and from 1 for the user: a bad text in row 4 is reported as
            // "linha 5".
            throw ConvertError("Lista do lote, linha " + std::to_string(row + 1) + ", coluna " +
                               ListColumnTitle(f) + ": " + e.what());
        }
        return displayText(r, f);
    }
    // Applies the edits of a row to a copy and stores it once. If one text does not convert, the
    // exception leaves before the store and the row keeps all its old values, never half of the
    // new ones.
    void storeRow(int row, const Edits& edits) override {
        ListRecord r = list_.row(row);
        for (const auto& [field, text] : edits)
            setFromText(r, *fieldNamed(field), text);
        list_.store(row, std::move(r));
    }

  private:
    ListTable& list_;
};

// The order of the body matters: createControls fills the control pointers that the loader's and
// the import's views dereference, the import takes the loader by reference, and the handlers come
// last because they use both.
TFrmLote::TFrmLote(toolkit::Application& app, data::Database& database, BatchFlags& flags,
                   BatchContext context)
    : app_(app),
      database_(database),
      flags_(flags),
      context_(std::move(context)),
      form_(std::make_unique<toolkit::Form>(app, "FrmLote")),
      source_(std::make_unique<ListSource>(csDados_)),
      removal_(app, database.AIBZEPH) {
    form_->setCaption("Calculo em Lote");
    form_->setGeometry({0, 0, 1180, 644});
    createControls();
    loader_ = std::make_unique<ListLoader>(app, database.AIBZEPH, csDados_,
                                           ListLoader::View{*DBGrid1_, *eCodigo_, *eValor_});
    import_ = std::make_unique<ListImport>(app, flags_, csDados_, *loader_, context_.EmpresaLote,
                                           ListImport::View{*DBGrid1_, control("eSalvarPrecos"),
                                                            control("eNaoCalcular"), *btCalcular_},
                                           context_.Status);
    bindHandlers();
}

TFrmLote::~TFrmLote() {
    // The grid goes with the form; it must not look at the list on the way.
    DBGrid1().setSource(nullptr);
}

void TFrmLote::createControls() {
    toolkit::Form& f = *form_;
    // Creates a control and returns it for further settings. With a parent the rectangle counts
    // from the parent's corner: eCodigo at 64, 10 in Panel2, itself at 220, 594, appears at 284,
    // 604 of the form.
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
    // An empty list has nothing to run; enableRun switches the button on once there are rows.
    btCalcular_->setEnabled(false);
    add("btFechar", ControlKind::Button, {1062, 50, 105, 28}, "Fechar");

    DBGrid1_ = &add("DBGrid1", ControlKind::Grid, {10, 88, 1160, 500});
    AddListColumns(DBGrid1());
    DBGrid1().setSource(source_.get());

    // The code-entry panel, under the grid beside the row counter while it is open.
    Panel2_ = &add("Panel2", ControlKind::Panel, {220, 594, 620, 42});
    Panel2_->setColor(toolkit::kButtonFace);
    Panel2_->hide();
    add("Label3", ControlKind::Label, {10, 14, 52, 16}, "Código ", Panel2_);
    eCodigo_ = &add("eCodigo", ControlKind::Edit, {64, 10, 110, 24}, "", Panel2_);
    eCodigo_->setText("0");
    eCodigo_->setAlignment(Alignment::Right);
    add("Label4", ControlKind::Label, {184, 14, 250, 16}, "Digite o código e tecle ENTER   ",
        Panel2_);
    add("Button9", ControlKind::Button, {500, 8, 110, 28}, "Fechar (esc)", Panel2_);

    eQtd_ = &add("eQtd", ControlKind::Label, {10, 606, 200, 18}, "Qtd.: ");
    eQtd_->setFont({0, true, toolkit::kBlack});

    // The preview, at the foot beside the threshold of its highlighting.
    add("Label5", ControlKind::Label, {842, 606, 160, 16}, "Destacar queda acima de");
    Control& queda = add("eQuedaMaxima", ControlKind::Edit, {1004, 602, 30, 24});
    // Starting threshold in percent: with 10, a price going from 50.00 to 44.00 falls 12% and
    // counts as above it, while one going to 46.00 falls 8% and does not.
    queda.setText("10");
    queda.setAlignment(Alignment::Right);
    add("Label6", ControlKind::Label, {1038, 606, 16, 16}, "%");
    add("btSimular", ControlKind::Button, {1062, 598, 105, 28}, "Simular");
}

void TFrmLote::bindHandlers() {
    toolkit::Form& f = *form_;
    // The member pointer is captured by value, since the handler outlives this lambda's
    // parameters.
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
    // Only digits, the minus sign and Backspace pass, so the percentage typed is a whole number
    // and may be a reduction. Setting the key to 0 swallows it.
    eValor_->onKeyPress = [](Control&, char32_t& key) {
        if (!(key >= U'0' && key <= U'9') && key != U'-' && key != toolkit::chars::Backspace)
            key = 0;
    };
    // Both "Executar" and "Fechar" close the form, so the list is saved through this one handler
    // whichever was pressed.
    f.onClose = [this](toolkit::Form&) { FormClose(); };
    csDados_.AfterPost = [this] { csDadosAfterPost(); };
    // The counter tells the rows as they are, also after a deletion or a file.
    csDados_.Changed = [this] {
        DBGrid1().refresh();
        eQtd_->setCaption("Qtd.: " + std::to_string(csDados_.count()));
    };
}

// Posts the open edit before handing out the list, so that callers see what the user has just
// typed. The result refers to the list's own rows, not to a copy: it must not be kept across a
// change of the list.
const std::vector<ListRecord>& TFrmLote::rows() {
    DBGrid1().post();
    return csDados_.rows();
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
    // With 0% the column would say nothing, so it is hidden; any other value, negative too, shows
    // it.
    DBGrid1().setColumnVisible(fieldInfo(F::Perc).name, perc != 0);
    for (int i = 0; i < csDados_.count(); ++i) {
        ListRecord r = csDados_.row(i);
        r.set(F::Perc, perc);
        // The new price is always derived from Preco2, so pressing the button again does not
        // compound: with Preco2 80.00, 5 gives 84.00, -5 gives 76.00 and 0 gives 80.00 again.
        r.set(F::NovoPreco2, perc * r.number(F::Preco2) * 0.01 + r.number(F::Preco2));
        // Exit cost and margin went with the earlier new price, so they are emptied rather than
        // left beside a price they do not match.
        r.clear(F::CustoSaida);
        r.clear(F::Lucro);
        csDados_.store(i, std::move(r));
    }
    DBGrid1().setCurrent(0, DBGrid1().col());
}

void TFrmLote::Button8Click() {
    // The panel is shown before its field takes the focus; DBGrid1Enter hides it again as soon as
    // the grid is entered.
    Panel2_->show();
    eCodigo_->setFocus();
}

void TFrmLote::Button1Click() {
    import_->ImportarExcel(OpenDialog1FileName_);
}

void TFrmLote::Button2Click() {
    if (!app_.dialogs().confirm("Confirma limpar lista ativa?"))
        return;
    // The edit is dropped, not posted: its row is about to go, and a later post would have no row
    // to write to.
    DBGrid1().cancel();
    csDados_.clear();
    enableRun();
}

void TFrmLote::Button6Click() {
    // Cancelled first, so that an unfinished edit of the deleted row cannot land on the row that
    // moves into its place.
    DBGrid1().cancel();
    csDados_.erase(DBGrid1().row());
    enableRun();
}

void TFrmLote::Button3Click() {
    DBGrid1().post();
    const std::filesystem::path folder = ListFolder();
    const auto name =
        app_.dialogs().inputBox("Salvar Arquivo", "Digite o nome do arquivo a ser salvo", "");
    // No value means that the dialog was cancelled, so nothing is written.
    if (!name)
        return;
    // A separator would lead the file out of the list folder: "maio" becomes maio.xml there, while
    // "lojas/maio" is refused.
    if (name->find_first_of("/\\") != std::string::npos) {
        app_.dialogs().error("O nome \"" + *name +
                             "\" não serve: digite só o nome do arquivo, sem pastas.\r"
                             "A lista não foi salva.");
        return;
    }
    const std::filesystem::path file = folder / (*name + ".xml");
    std::error_code ec;
    // The overload with an error code does not throw; a path that does not exist yet simply counts
    // as no folder, and the save goes on.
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
    // The dialog starts at the file last chosen, or in the lists folder when none was.
    const std::filesystem::path start = OpenDialog1FileName_.empty()
                                            ? platform::folder(platform::Folder::Lists)
                                            : OpenDialog1FileName_;
    const auto chosen = app_.dialogs().openFile(
        "Abrir", "Listas e planilhas|*.xml;*.xlsx;*.xls|Todos os arquivos|*", start);
    if (!chosen)
        return;
    OpenDialog1FileName_ = *chosen;
    // Read whole before anything changes: a file that is no list leaves the list as it was.
    std::vector<ListRecord> rows = LoadListFile(*chosen);
    // Reached only when the file was read: until then an open edit survives a failed load together
    // with the list.
    DBGrid1().cancel();
    csDados_.replace(std::move(rows));
}

void TFrmLote::btCalcularClick() {
    // The flag must be set before the window closes, because it tells whoever opened the window
    // that the list is to be run and not just kept. btFecharClick clears it for the opposite
    // answer.
    flags_.LoteExecutar = true;
    form_->close();
}

void TFrmLote::btSimularClick() {
    DBGrid1().post();
    // The window stays open and is handed over whole; without an opener the button does nothing
    // beyond posting the edit.
    if (context_.Opener != nullptr)
        context_.Opener->Simular(*this);
}

RunOptions TFrmLote::options() const {
    // The values are matched to the members of RunOptions by position and are all yes/no choices,
    // so a swap here or a reordering there would compile and silently change what the run does.
    return {flags_.LoteAplicarPrecos, control("eNaoCalcular").checked(),
            control("eSalvarPrecos").checked(), control("eLucroNegativo").checked(),
            control("eMaiorValor").checked()};
}

double TFrmLote::QuedaMaxima() const {
    return pricing::parseNumber(control("eQuedaMaxima").text());
}

void TFrmLote::btFecharClick() {
    flags_.LoteExecutar = false;
    form_->close();
}

void TFrmLote::btDesfazerClick() {
    // Only the file's name goes to the undo, without its folder; a list that came from no chosen
    // file goes under the working file's name.
    const std::string file = OpenDialog1FileName_.empty()
                                 ? std::string(kWorkingListFile)
                                 : OpenDialog1FileName_.filename().string();
    std::optional<UndoResult> result;
    try {
        result = Desfazer(app_.dialogs(), database_, rows(), context_.EmpresaLote,
                          {context_.CurrentUserName, file}, context_.Rights);
    } catch (const UndoStopped& stopped) {
        // What was put back before the error is reported too.
        if (hooks_.UndoDone)
            hooks_.UndoDone(stopped.done());
        // Rethrown after the report, so the error still reaches the caller's handler.
        throw;
    }
    // An undo that returns no result has nothing to report, so the hook is not called.
    if (result && hooks_.UndoDone)
        hooks_.UndoDone(*result);
}

void TFrmLote::btAlteracoesClick() {
    ListaDeAlteracoes(app_.dialogs(), database_, rows(), context_.EmpresaLote,
                      platform::folder(platform::Folder::Lists));
}

void TFrmLote::eNaoCalcularClick() {
    // The choice about negative margins belongs to calculated rows, so it is greyed out in
    // price-only mode. options() still reads its check mark, enabled or not.
    control("eLucroNegativo").setEnabled(!control("eNaoCalcular").checked());
}

void TFrmLote::btnPromoClick() {
    removal_.Menu(control("btnPromo"), rows(), context_.StoreCode);
}

void TFrmLote::DBGrid1Enter() {
    Panel2_->hide();
}

void TFrmLote::csDadosAfterPost() {
    eQtd_->setCaption("Qtd.: " + std::to_string(csDados_.count()));
    eQtd_->repaint();
}

void TFrmLote::OcultarColunas(bool show) {
    // The namespace is needed: the bare name would find this member function, which hides the free
    // function and takes other arguments.
    batch::OcultarColunas(DBGrid1(), import_->layout(), show);
}

void TFrmLote::eCodigoKeyPress(char32_t& key) {
    const bool digit = key >= U'0' && key <= U'9';
    // Enter and Escape are let through beside digits and Backspace; what they do is decided in
    // eCodigoKeyDown.
    if (!digit && key != toolkit::chars::Backspace && key != toolkit::chars::Enter &&
        key != toolkit::chars::Escape)
        key = 0;
}

// Enter adds the typed code to the list for the batch's store, and Escape closes the panel and
// returns to the grid. Only an Enter whose code was not added leaves early, with the run button
// and LoteAplicarPrecos untouched; other keys reach the end.
void TFrmLote::eCodigoKeyDown(int& key) {
    if (key == toolkit::keys::Escape) {
        Panel2_->hide();
        DBGrid1_->setFocus();
    } else if (key == toolkit::keys::Enter && !loader_->AdicionarCodigo(context_.EmpresaLote)) {
        return;
    }
    enableRun();
    // options() passes this flag on to the run, which then has prices to apply.
    flags_.LoteAplicarPrecos = true;
}

}  // namespace pravec::batch
