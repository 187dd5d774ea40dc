// The file of changed prices without a database: which rows it lists and how each kind of file
// writes them.

#include <gtest/gtest.h>

#include <fstream>

#include "batch/changed_prices.h"
#include "platform/temp_folder.h"
#include "workbook/workbook.h"

namespace pravec::batch {
namespace {

// The table's name is the same in every row, so the rows differ just in code, name and prices.
PriceChange change(int code, std::string name, std::array<double, 6> before,
                   std::array<double, 6> after) {
    return {code, std::move(name), "50.000", before, after};
}

// Each row tests one rule. 15 to 15.001 is less than a cent and counts as no change; 5000002
// changes in the first price alone and 5000003 in the last alone; 5000004 starts from 0, where a
// percentage has no meaning. Three of the four are listed, in sheet rows 2 to 4.
const std::vector<PriceChange> kRows = {
    change(5000001, "UNCHANGED", {10, 11, 12, 13, 14, 15}, {10, 11, 12, 13, 14, 15.001}),
    change(5000002, "=SOMA(A1;B1) \"PNEU\"", {10, 11, 12, 13, 14, 15}, {9.5, 11, 12, 13, 14, 15}),
    change(5000003, "COUNTER ONLY", {10, 11, 12, 13, 14, 15}, {10, 11, 12, 13, 14, 16}),
    change(5000004, "NO OLD PRICE", {0, 0, 0, 0, 0, 0}, {1234.5, 1, 1, 1, 1, 1}),
};

// Binary mode keeps the byte order mark and the \r\n line ends as they are on disk, which the
// exact comparison needs. A file that can't be opened reads as an empty string.
std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ChangedPrices, TheCsvForSpreadsheetsInPortuguese) {
    platform::test::TempFolder folder;
    // The extension in capitals must still choose the CSV format.
    const std::filesystem::path file = folder.path() / "lista.CSV";
    // The result counts the rows written, not those handed in: 3 of 4.
    EXPECT_EQ(SaveChangedPrices(kRows, file), 3);
    // The name with quotes and semicolon is put in quotes, with its own quotes doubled, after an
    // apostrophe is set before the "=". The change from 10 to 9.5 is -5,00; from 0 there is no
    // percentage, so two semicolons meet after 1234,50.
    EXPECT_EQ(contents(file),
              "\xEF\xBB\xBF"
              "Código;Produto;Tabela;À vista anterior;À vista novo;Dif. % à vista;30 dias "
              "anterior;30 dias novo;30/60 dias anterior;30/60 dias novo;30/60/90 anterior;"
              "30/60/90 novo;Balcão I anterior;Balcão I novo;Balcão II anterior;Balcão II novo\r\n"
              "5000002;\"'=SOMA(A1;B1) \"\"PNEU\"\"\";50.000;10,00;9,50;-5,00;11,00;11,00;12,00;"
              "12,00;13,00;13,00;14,00;14,00;15,00;15,00\r\n"
              "5000003;COUNTER ONLY;50.000;10,00;10,00;0,00;11,00;11,00;12,00;12,00;13,00;13,00;"
              "14,00;14,00;15,00;16,00\r\n"
              "5000004;NO OLD PRICE;50.000;0,00;1234,50;;0,00;1,00;0,00;1,00;0,00;1,00;0,00;1,00;"
              "0,00;1,00\r\n");
    // The list is written under its name plus ".parcial"; after a success that name must be gone.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "lista.CSV.parcial"));
}

TEST(ChangedPrices, TheWorkbookKeepsNumbersAsNumbersAndTextsAsTexts) {
    platform::test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "lista.xlsx";
    EXPECT_EQ(SaveChangedPrices(kRows, file), 3);
    const auto sheet = workbook::OpenWorksheet(file, 1);
    EXPECT_EQ(sheet->cell("A", 2), workbook::CellValue::ofNumber(5000002));
    // In a workbook the cell is typed as text, so the name needs no apostrophe and comes back
    // unchanged.
    EXPECT_EQ(sheet->cell("B", 2), workbook::CellValue::ofText("=SOMA(A1;B1) \"PNEU\""));
    EXPECT_EQ(sheet->cell("E", 2), workbook::CellValue::ofNumber(9.5));
    EXPECT_EQ(sheet->cell("F", 2), workbook::CellValue::ofNumber(-5));
    EXPECT_EQ(sheet->cell("P", 3), workbook::CellValue::ofNumber(16));
    EXPECT_EQ(sheet->cell("F", 4), workbook::CellValue{}) << "no change in percent from 0";
    // Row 5 is empty: the three listed rows are the end of the sheet.
    EXPECT_EQ(sheet->cell("A", 5), workbook::CellValue{});
}

TEST(ChangedPrices, CellsThatASpreadsheetWouldTakeAsFormulasStartWithAnApostrophe) {
    platform::test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "lista.csv";
    std::vector<PriceChange> rows;
    // The first five names get the apostrophe for their first character. " =1" starts with a blank
    // and "A=1" has the sign inside, so both stay as they are. The first price goes from 10 to 11
    // so that every row is listed.
    for (const char* name : {"\t=1+1", "\r=1+1", "+5", "-5", "@SOMA(A1)", " =1", "A=1"})
        rows.push_back(change(5000001, name, {10, 0, 0, 0, 0, 0}, {11, 0, 0, 0, 0, 0}));
    SaveChangedPrices(rows, file);
    const std::string csv = contents(file);
    // The semicolons at both ends make each search match a whole field. The name with \r is also
    // quoted, because of the line break in it; a tab alone does not call for quotes.
    for (const char* field :
         {";'\t=1+1;", ";\"'\r=1+1\";", ";'+5;", ";'-5;", ";'@SOMA(A1);", "; =1;", ";A=1;"}) {
        EXPECT_NE(csv.find(field), std::string::npos) << field;
    }
}

// For both formats, the temporary name already exists as a link to another file. Writing through
// it would overwrite alvo.txt, so the target's content is checked as well as the list.
TEST(ChangedPrices, ALinkAtTheTemporaryNameIsRemovedNotFollowed) {
    platform::test::TempFolder folder;
    const std::filesystem::path target = folder.path() / "alvo.txt";
    for (const char* name : {"lista.csv", "lista.xlsx"}) {
        SCOPED_TRACE(name);
        // Fills the target afresh for each format, and creates it in the first round, before the
        // link to it is made.
        std::ofstream(target) << "intacto";
        const std::filesystem::path file = folder.path() / name;
        std::filesystem::create_symlink(target, folder.path() / (std::string(name) + ".parcial"));
        EXPECT_EQ(SaveChangedPrices(kRows, file), 3);
        EXPECT_EQ(contents(target), "intacto");
        // Renaming the link into place would leave the list's name pointing at alvo.txt.
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / (std::string(name) + ".parcial")));
        // Shows that the list really was written, by its second row: 5000003 follows 5000002, as
        // 5000001 is left out.
        if (file.extension() == ".csv")
            EXPECT_NE(contents(file).find("\r\n5000003;"), std::string::npos);
        else
            EXPECT_EQ(workbook::OpenWorksheet(file, 1)->cell("A", 3),
                      workbook::CellValue::ofNumber(5000003));
    }
    // A link at the list's own name is replaced by the list.
    const std::filesystem::path linked = folder.path() / "ligada.csv";
    // Here the link sits at the final name, so opening that name for writing would again reach the
    // target.
    std::filesystem::create_symlink(target, linked);
    SaveChangedPrices(kRows, linked);
    EXPECT_EQ(contents(target), "intacto");
    EXPECT_FALSE(std::filesystem::is_symlink(linked));
}

TEST(ChangedPrices, AFileThatCannotBeWrittenLeavesNothing) {
    platform::test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "missing" / "lista.xlsx";
    // The folder "missing" does not exist. Both formats must report that with Error, and neither
    // may create the folder to get on.
    EXPECT_THROW(SaveChangedPrices(kRows, file), Error);
    EXPECT_THROW(SaveChangedPrices(kRows, folder.path() / "missing" / "lista.csv"), Error);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

}  // namespace
}  // namespace pravec::batch
