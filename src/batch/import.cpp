/*
 * Fills the batch list from a worksheet chosen by the clerk. ImportarExcel chains the layout
 * dialog, PrepararImportacao and ImportarPlanilha; the last two share layout_, so the layout has
 * to be read before the lines are. ImportarPlanilha walks down the rows, keeps those of the
 * window's store and leaves the building of list rows to the loader. Progress covers the reading
 * with cursor and status text, and errors leave with the row they happened in.
 */
#include "batch/import.h"

#include <chrono>
#include <memory>

#include "batch/list_columns.h"
#include "batch/loading.h"
#include "config/form_config.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace pravec::batch {

namespace {

constexpr int kStatusEvery = 200;  // lines between two progress texts
constexpr auto kPaintEvery = std::chrono::milliseconds(50);

// The three kinds of workbook, together and each (the dialog adds the patterns to the names).
const char* const kSpreadsheetFilter =
    "Planilhas|*.xlsx;*.xls;*.ods|Excel|*.xlsx|Excel 97-2003|*.xls|OpenOffice|*.ods|"
    "Todos os arquivos|*";

// The cells of one line of the worksheet.
class LineCells : public CellReader {
  public:
    // Holds a reference to the worksheet, so it must not outlive it; the import makes one as a
    // temporary for a single loader call.
    LineCells(const workbook::CellReader& sheet, int row) : sheet_(sheet), row_(row) {}
    workbook::CellValue value(const std::string& column) const override {
        return sheet_.cell(column, row_);
    }

  private:
    const workbook::CellReader& sheet_;
    int row_;
};

bool anyPrices(const config::ImportLayout& l) {
    for (const config::TTabela* t :
         {&l.TabNormal, &l.Tab50000, &l.Tab60000, &l.Tab70000, &l.Tab80000, &l.Tab90000}) {
        if (t->TemPrecos)
            return true;
    }
    return false;
}

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

int CodigoDaCelula(const workbook::CellValue& v) {
    const std::string text = workbook::CellText(v);
    // The blank test comes first, so parseInteger sees only texts with something in them.
    return blank(text) ? 0 : parseInteger(text);
}

// The import's progress: the busy cursor and the status line while it runs; however it ends, the
// cursor comes back and the progress text goes.
class ListImport::Progress {
  public:
    explicit Progress(const ListImport& import) : app_(import.app_), status_(import.status_) {
        app_.setCursor(toolkit::Cursor::Busy);
    }
    // shown_ becomes true only when there is a status line, so the null pointer of an import
    // without one is never followed here.
    ~Progress() {
        if (shown_)
            status_->HideStatus();
        app_.setCursor(toolkit::Cursor::Default);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void show(const std::string& text) {
        if (status_ != nullptr) {
            status_->ShowStatus(text);
            shown_ = true;
        }
    }

  private:
    toolkit::Application& app_;
    toolkit::StatusLine* status_;
    bool shown_ = false;
};

ListImport::ListImport(toolkit::Application& app, BatchFlags& flags, ListTable& list,
                       ListLoader& loader, std::string store, View view,
                       toolkit::StatusLine* status)
    : app_(app),
      flags_(flags),
      list_(list),
      loader_(loader),
      store_(std::move(store)),
      view_(view),
      status_(status) {
    // ConfigColumns_ already has its default path here, as members are initialised before the
    // constructor's body. A file set later with setConfigColumns takes effect at the next reading.
    config::CarregarColunas(layout_, ConfigColumns_);
}

// The inner block destroys the layout dialog before the next dialogs open. Anything but "Ok"
// returns from there, before the flags and the grid are touched.
void ListImport::ImportarExcel(std::filesystem::path& openDialogFile) {
    {
        config::TFormConfig dialog(app_, ConfigColumns_);
        config::CarregarColunas(layout_, ConfigColumns_);
        dialog.Preencher(layout_);
        if (dialog.ShowModal() != toolkit::ModalResult::Ok)
            return;
    }
    // Reads the layout again from its file, so the import works with what is stored there and not
    // with the copy that filled the dialog.
    PrepararImportacao();

    // The last imported spreadsheet takes precedence over the caller's path, and the list folder
    // serves when neither is known.
    if (!flags_.UltimaPlanilha.empty())
        openDialogFile = flags_.UltimaPlanilha;
    const std::filesystem::path start =
        openDialogFile.empty() ? platform::folder(platform::Folder::Lists) : openDialogFile;
    const auto chosen = app_.dialogs().openFile("Importar Excel", kSpreadsheetFilter, start);
    if (!chosen)
        return;
    openDialogFile = *chosen;
    ImportarPlanilha(*chosen);
}

void ListImport::PrepararImportacao() {
    config::CarregarColunas(layout_, ConfigColumns_);
    flags_.LoteAplicarPrecos = PreviousPriceMode(layout_) || anyPrices(layout_);

    toolkit::Control& eSalvarPrecos = view_.eSalvarPrecos;
    // Cleared first, so that a Yes from an earlier import does not carry over when the question is
    // not asked or is answered No.
    eSalvarPrecos.setChecked(false);
    toolkit::Grid& grid = view_.DBGrid1.grid();
    OcultarColunas(grid, layout_, flags_.LoteAplicarPrecos);
    // The question is the second operand, so it appears only for a list with prices; No is passed
    // as its last argument.
    if (flags_.LoteAplicarPrecos &&
        app_.dialogs().message("Gostaria de salvar os preços anteriores?",
                               toolkit::MessageType::Confirmation, toolkit::Buttons::YesNo,
                               "Confirmação", toolkit::Button::No) == toolkit::Button::Yes) {
        eSalvarPrecos.setChecked(true);
    }
    view_.eNaoCalcular.setEnabled(flags_.LoteAplicarPrecos);
    grid.setColumnVisible("Perc", loader_.Percentual() != 0);
}

void ListImport::ImportarPlanilha(const std::filesystem::path& path) {
    const config::ImportLayout& layout = layout_;
    // Stored as an absolute path, so that it still names the same file if the current folder
    // changes.
    flags_.UltimaPlanilha = std::filesystem::absolute(path).string();
    if (blank(layout.ColCodigo) || blank(layout.ColEmpresa)) {
        throw Error(std::string("Erro: a configuração das colunas não diz em que coluna está ") +
                    (blank(layout.ColCodigo) ? "o código" : "a empresa") +
                    ". Informe a letra dela e importe de novo; nada foi importado.");
    }

    // No workbook has a row beyond this one; the count from the header row on stays an int.
    constexpr int kLastRow = 1048576;
    // A header row of 0 is allowed and makes the reading start at row 1. kLastRow itself is
    // refused because no row would be left below it.
    if (layout.LinhaCabecalho < 0 || layout.LinhaCabecalho >= kLastRow) {
        throw Error("Erro: a configuração das colunas diz que o cabeçalho está na linha " +
                    std::to_string(layout.LinhaCabecalho) +
                    ", que nenhuma planilha tem. Corrija-a e importe de novo; nada foi importado.");
    }

    // Made after the layout checks, which can throw without having touched the cursor. From here
    // on each way out goes through its destructor.
    Progress progress(*this);
    progress.show("Lendo a planilha " + path.filename().string());
    std::unique_ptr<workbook::CellReader> sheet;
    try {
        sheet = workbook::OpenWorksheet(path, layout.NumeroAba);
    } catch (const Error& e) {
        throw Error(std::string("Erro: ") + e.what());
    }

    // Both this and clear() wait until the workbook is open, since a failed opening must not cost
    // the clerk the present list.
    view_.DBGrid1.grid().cancel();
    list_.clear();
    const bool previousPriceMode = PreviousPriceMode(layout);
    auto painted = std::chrono::steady_clock::now();
    int row = layout.LinhaCabecalho;
    for (;;) {
        ++row;
        // Declared outside the try block because the test that ends the loop needs it afterwards.
        workbook::CellValue code;
        try {
            code = sheet->cell(layout.ColCodigo, row);
            // Checked before the store is compared, so an error value in the code column ends the
            // import even on another store's line.
            RecusarErro(code, layout.ColCodigo);
            const std::string store =
                UpperTrimmed(workbook::CellText(sheet->cell(layout.ColEmpresa, row)));
            if (store == store_) {
                loader_.ExpandirReferencia(layout, CodigoDaCelula(code), store,
                                           LineCells(*sheet, row), previousPriceMode);
            }
            // Counted from the header row: with the header in row 1, the text appears at rows 201,
            // 401 and so on.
            const bool report = (row - layout.LinhaCabecalho) % kStatusEvery == 0;
            if (report)
                progress.show("Importando a linha " + std::to_string(row) + " da planilha");
            // A new progress text lets messages run at once so that it can be painted; otherwise
            // they run when 50 ms have passed. The steady clock keeps this interval right when the
            // system time is changed.
            if (const auto now = std::chrono::steady_clock::now();
                report || now - painted >= kPaintEvery) {
                app_.processMessages();
                painted = now;
            }
        } catch (const std::exception& e) {
            throw Error(std::string("Erro: ") + e.what() + "\r\rLinha " + std::to_string(row) +
                        " da planilha " + path.filename().string() + ".");
        }
        // Tested at the end of the pass, so the line with the blank code has gone through the body
        // too; if its store matches, the loader is called with code 0. The row limit ends a sheet
        // whose code column is filled to the bottom.
        if (blank(workbook::CellText(code)) || row == kLastRow)
            break;
    }
    // Reached only when the loop ends normally; after an error the button keeps the state it had.
    view_.btCalcular.setEnabled(!list_.empty());
}

}  // namespace pravec::batch
