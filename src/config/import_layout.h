#pragma once
// The import layout: which spreadsheet column holds what, which row holds the headings, which
// worksheet is read, and the price rule of each price table. The batch window keeps one and the
// spreadsheet import reads through it; config_columns.ini, beside dbconfig.ini, keeps it
// between imports (written by TFormConfig's "Ok", read by CarregarColunas).
//
// Column values are spreadsheet column letters ("C", "AB"); an empty one means the value is not
// imported.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace pravec::config {

// One price table's layout.
struct TTabela {
    // The columns of new prices 1 to 6 (ColPreco[0] is price 1).
    std::array<std::string, 6> ColPreco;
    // The column of the "S"/"N" value that puts a product into or takes it out of its table.
    std::string ColEntraSaiTabela;
    // The table takes prices without a "Tabela S/N" column: TemPrecos for a promotion table,
    // always false for the normal one.
    bool EntraTabela = false;
    // At least one ColPreco is non-blank after trimming.
    bool TemPrecos = false;
    // 0 "Cálculo" (only price 1 is taken; the sheet derives the others), 1 "Individual" (each
    // price column is taken), 2 "Preço Anterior" (the product's previous prices); -1 for a
    // table whose rule box had no selection.
    int RegraPrecoCalculo = 0;
    // The column of the promotion quantity (promotion tables 50000 to 80000).
    std::string ColQuantidade;

    bool operator==(const TTabela&) const = default;
};

struct ImportLayout {
    int LinhaCabecalho = 0;  // the header row; data start in the row below
    int NumeroAba = 0;       // the worksheet, counted from 1
    std::string ColCodigo;   // the reference product code
    std::string ColEmpresa;  // the store code
    std::string ColOrigem;
    std::array<std::string, 6> ColFlag;  // flags 1 to 6
    std::string ColABC;
    std::array<std::string, 3> ColCompras;  // purchase flags 1 to 3
    std::string ColObs;
    TTabela TabNormal, Tab50000, Tab60000, Tab70000, Tab80000, Tab90000;

    bool operator==(const ImportLayout&) const = default;
};

// config_columns.ini in the configuration folder, beside dbconfig.ini (platform/paths.h).
std::filesystem::path ConfigColumnsPath();

// Reads `file` (one read of the file) into `layout`, every key with its default when missing
// or not a whole number; a missing file leaves the layout as it is. Then works out TemPrecos
// and EntraTabela of every table and empties TabNormal.ColEntraSaiTabela.
void CarregarColunas(ImportLayout& layout, const std::filesystem::path& file = ConfigColumnsPath());

// Writes every key of the layout into `file`, in the order the dialog has them, as one save of
// the file (other lines and comments of the file stay as they are). The letters are written as
// they stand, blanks included; TemPrecos and EntraTabela are not kept (they follow from the
// letters).
void GravarColunas(const ImportLayout& layout, const std::filesystem::path& file);

// A whole number as the configuration reads and writes them: optional blanks around an optional
// sign and decimal digits, within the range of int. False for anything else.
bool ParseWholeNumber(std::string_view text, int& value);

}  // namespace pravec::config
