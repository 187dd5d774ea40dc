#include "batch/import.h"

#include <chrono>
#include <memory>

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

// The import's progress: the busy cursor and the status line while it runs; however it ends, the
// cursor comes back and the progress text goes.
class Progress {
  public:
    explicit Progress(TFrmLote& frm) : frm_(frm) {
        frm_.form().application().setCursor(toolkit::Cursor::Busy);
    }
    ~Progress() {
        if (shown_ && frm_.HideStatus)
            frm_.HideStatus();
        frm_.form().application().setCursor(toolkit::Cursor::Default);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void show(const std::string& text) {
        if (frm_.ShowStatus) {
            frm_.ShowStatus(text);
            shown_ = true;
        }
    }

  private:
    TFrmLote& frm_;
    bool shown_ = false;
};

}  // namespace

int CodigoDaCelula(const workbook::CellValue& v) {
    const std::string text = workbook::CellText(v);
    return blank(text) ? 0 : parseInteger(text);
}

void TFrmLote::Button1Click() {
    ImportarExcel(*this);
}

void ImportarExcel(TFrmLote& frm) {
    toolkit::Application& app = frm.form().application();
    {
        config::TFormConfig dialog(app, frm.ConfigColumns);
        config::CarregarColunas(frm.layout(), frm.ConfigColumns);
        dialog.Preencher(frm.layout());
        if (dialog.ShowModal() != toolkit::ModalResult::Ok)
            return;
    }
    PrepararImportacao(frm);

    BatchFlags& flags = frm.flags();
    if (!flags.UltimaPlanilha.empty())
        frm.OpenDialog1FileName = flags.UltimaPlanilha;
    const std::filesystem::path start = frm.OpenDialog1FileName.empty()
                                            ? platform::folder(platform::Folder::Lists)
                                            : frm.OpenDialog1FileName;
    const auto chosen = app.dialogs().openFile("Importar Excel", kSpreadsheetFilter, start);
    if (!chosen)
        return;
    frm.OpenDialog1FileName = *chosen;
    ImportarPlanilha(frm, *chosen);
}

void PrepararImportacao(TFrmLote& frm) {
    config::ImportLayout& layout = frm.layout();
    config::CarregarColunas(layout, frm.ConfigColumns);
    BatchFlags& flags = frm.flags();
    flags.LoteAplicarPrecos = PreviousPriceMode(layout) || anyPrices(layout);

    toolkit::Control& eSalvarPrecos = frm.control("eSalvarPrecos");
    eSalvarPrecos.setChecked(false);
    frm.OcultarColunas(flags.LoteAplicarPrecos);
    if (flags.LoteAplicarPrecos &&
        frm.form().application().dialogs().message(
            "Gostaria de salvar os preços anteriores?", toolkit::MessageType::Confirmation,
            toolkit::Buttons::YesNo, "Confirmação", toolkit::Button::No) == toolkit::Button::Yes) {
        eSalvarPrecos.setChecked(true);
    }
    frm.control("eNaoCalcular").setEnabled(flags.LoteAplicarPrecos);
    frm.DBGrid1().setColumnVisible("Perc", frm.Percentual() != 0);
}

void ImportarPlanilha(TFrmLote& frm, const std::filesystem::path& path) {
    toolkit::Application& app = frm.form().application();
    const config::ImportLayout& layout = frm.layout();
    frm.flags().UltimaPlanilha = std::filesystem::absolute(path).string();
    if (blank(layout.ColCodigo) || blank(layout.ColEmpresa)) {
        throw Error(std::string("Erro: a configuração das colunas não diz em que coluna está ") +
                    (blank(layout.ColCodigo) ? "o código" : "a empresa") +
                    ". Informe a letra dela e importe de novo; nada foi importado.");
    }

    // No workbook has a row beyond this one; the count from the header row on stays an int.
    constexpr int kLastRow = 1048576;
    if (layout.LinhaCabecalho < 0 || layout.LinhaCabecalho >= kLastRow) {
        throw Error("Erro: a configuração das colunas diz que o cabeçalho está na linha " +
                    std::to_string(layout.LinhaCabecalho) +
                    ", que nenhuma planilha tem. Corrija-a e importe de novo; nada foi importado.");
    }

    Progress progress(frm);
    progress.show("Lendo a planilha " + path.filename().string());
    std::unique_ptr<workbook::CellReader> sheet;
    try {
        sheet = workbook::OpenWorksheet(path, layout.NumeroAba);
    } catch (const Error& e) {
        throw Error(std::string("Erro: ") + e.what());
    }

    frm.DBGrid1().cancel();
    frm.csDados().clear();
    const bool previousPriceMode = PreviousPriceMode(layout);
    auto painted = std::chrono::steady_clock::now();
    int row = layout.LinhaCabecalho;
    for (;;) {
        ++row;
        workbook::CellValue code;
        try {
            code = sheet->cell(layout.ColCodigo, row);
            RecusarErro(code, layout.ColCodigo);
            const std::string store =
                UpperTrimmed(workbook::CellText(sheet->cell(layout.ColEmpresa, row)));
            if (store == frm.EmpresaLote) {
                frm.ExpandirReferencia(CodigoDaCelula(code), store, LineCells(*sheet, row),
                                       previousPriceMode);
            }
            const bool report = (row - layout.LinhaCabecalho) % kStatusEvery == 0;
            if (report)
                progress.show("Importando a linha " + std::to_string(row) + " da planilha");
            if (const auto now = std::chrono::steady_clock::now();
                report || now - painted >= kPaintEvery) {
                app.processMessages();
                painted = now;
            }
        } catch (const std::exception& e) {
            throw Error(std::string("Erro: ") + e.what() + "\r\rLinha " + std::to_string(row) +
                        " da planilha " + path.filename().string() + ".");
        }
        if (blank(workbook::CellText(code)) || row == kLastRow)
            break;
    }
    frm.control("btCalcular").setEnabled(!frm.csDados().empty());
}

}  // namespace pravec::batch
