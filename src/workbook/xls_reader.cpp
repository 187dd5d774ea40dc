// .xls (the Excel 97-2003 workbook) through FreeXL, which reads the whole file when it opens it;
// the worksheet's cells are copied out and the file is closed at once.

#include <freexl.h>

#include <fstream>
#include <iterator>

#include "workbook/sheet_data.h"

namespace pravec::workbook {

namespace {

class Handle {
  public:
    ~Handle() {
        if (handle_)
            freexl_close(handle_);
    }
    const void** out() { return &handle_; }
    const void* get() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

// An .xlsx protected by a password is a compound document, like an .xls, whose one stream is the
// encrypted package.
bool isEncryptedPackage(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string name = "EncryptedPackage";
    std::string wide;
    for (char c : name) {
        wide += c;
        wide += '\0';
    }
    return content.find(wide) != std::string::npos;
}

[[noreturn]] void openFailed(const std::filesystem::path& file, int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            fail(file, "não pode ser aberto.");
        case FREEXL_INSUFFICIENT_MEMORY:
            fail(file, "é grande demais para ser lido.");
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
            if (isEncryptedPackage(file))
                fail(file, "está protegido por senha: salve-o sem senha para importá-lo.");
            fail(file, "não é uma planilha do Excel (é outro documento do Office).");
        case FREEXL_UNSUPPORTED_CHARSET:
        case FREEXL_INVALID_CHARACTER:
            fail(file, "usa uma codificação de caracteres que o programa não lê.");
        default:
            fail(file, "está danificado (incompleto ou corrompido).");
    }
}

}  // namespace

std::unique_ptr<CellReader> ReadXls(const std::filesystem::path& file, int number) {
    Handle xls;
    if (const int code = freexl_open(file.c_str(), xls.out()); code != FREEXL_OK)
        openFailed(file, code);
    unsigned int password = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        fail(file, "está protegido por senha: salve-o sem senha para importá-lo.");
    }
    unsigned int count = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        openFailed(file, FREEXL_CRAFTED_FILE);
    if (number < 1 || static_cast<unsigned>(number) > count)
        noSuchWorksheet(file, number, static_cast<int>(count));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.get(), static_cast<unsigned short>(number - 1)) !=
            FREEXL_OK ||
        freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK) {
        openFailed(file, FREEXL_CRAFTED_FILE);
    }

    auto sheet = std::make_unique<SheetData>();
    for (unsigned int r = 0; r < rows; ++r) {
        bool started = false;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xls.get(), r, c, &cell) != FREEXL_OK)
                openFailed(file, FREEXL_CRAFTED_FILE);
            CellValue value;
            switch (cell.type) {
                case FREEXL_CELL_INT:
                    value = CellValue::ofNumber(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    value = CellValue::ofNumber(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    value = CellValue::ofText(cell.value.text_value ? cell.value.text_value : "");
                    break;
                default:
                    continue;
            }
            if (!started) {
                sheet->startRows(static_cast<int>(r + 1), static_cast<int>(r + 1));
                started = true;
            }
            sheet->addCells(c + 1, c + 1, std::move(value));
        }
    }
    sheet->finish();
    return sheet;
}

}  // namespace pravec::workbook
