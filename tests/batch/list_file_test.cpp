// The list record and the list files: what we write reads back whole, and the files that other
// programs wrote (their code page, their change log) read as the list they describe.

#include <gtest/gtest.h>

#include <fstream>

#include "batch/list_file.h"
#include "platform/error.h"
#include "platform/temp_folder.h"

namespace pravec::batch {
namespace {

using F = ListField;

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A value in every field: integers, floats with fractions, texts with accents and characters
// that XML must escape.
ListRecord everyField(int code) {
    ListRecord r;
    for (std::size_t i = 0; i < kListFieldCount; ++i) {
        const auto f = static_cast<ListField>(i);
        switch (fieldSpec(f).type) {
            case ListFieldType::Integer:
                r.set(f, code + static_cast<int>(i));
                break;
            case ListFieldType::Float:
                r.set(f, 0.1 * static_cast<double>(i) + 1.0 / 3.0);
                break;
            case ListFieldType::Text:
                r.set(f, "Ç\"<&>'\r\n");
                break;
        }
    }
    r.set(F::Produto, "PNEU 90/90-18 \"TRASEIRO\" <ÁÉÍ> & CÂMARA\r\nLINHA 2");
    r.set(F::Calculado, "NÃO");
    r.set(F::Obs, std::string(150, 'x'));
    return r;
}

TEST(ListRecord, FieldsKeepTheirTypesAndWidths) {
    ListRecord r;
    r.set(F::Calculado, "NÃOX");  // 3 characters, whatever their bytes
    EXPECT_EQ(r.text(F::Calculado), "NÃO");
    r.set(F::Flag6, "12");
    EXPECT_EQ(r.value(F::Flag6), ListRecord::Value(12));
    r.set(F::Preco2, 7);
    EXPECT_EQ(r.value(F::Preco2), ListRecord::Value(7.0));
    r.set(F::Obs, "");
    EXPECT_TRUE(r.isNull(F::Obs));
    EXPECT_EQ(r.number(F::NovoPreco1), 0);
    EXPECT_EQ(r.text(F::ABC), "");
    EXPECT_THROW(r.set(F::Origem, "um"), ConvertError);
}

TEST(ListRecord, GridTextsInTheBrazilianNotation) {
    ListRecord r;
    r.set(F::NovoPreco2, 1234.5);
    r.set(F::PrecoMinimo, 12.25);
    EXPECT_EQ(displayText(r, F::NovoPreco2), "1234,50");
    EXPECT_EQ(displayText(r, F::PrecoMinimo), "12,25");
    struct Case {
        const char* typed;
        double value;
    };
    for (const Case& c : {Case{"12,50", 12.5}, Case{"12.5", 12.5}, Case{" 7 ", 7},
                          Case{"-3,75", -3.75}, Case{"0", 0}}) {
        setFromText(r, F::NovoPreco1, c.typed);
        EXPECT_EQ(r.number(F::NovoPreco1), c.value) << c.typed;
    }
    for (const char* bad : {"1.234,5", "12,", "abc", "+1", "1e3", ","}) {
        setFromText(r, F::NovoPreco1, "8");
        EXPECT_THROW(setFromText(r, F::NovoPreco1, bad), ConvertError) << bad;
        EXPECT_EQ(r.number(F::NovoPreco1), 8) << "a refused text changes nothing";
    }
    setFromText(r, F::NovoPreco1, "");
    EXPECT_TRUE(r.isNull(F::NovoPreco1));
}

TEST(ListFile, WrittenAndReadBackGivesTheSameRows) {
    platform::test::TempFolder folder;
    const auto file = folder.path() / "lista.xml";
    ListRecord sparse;
    sparse.set(F::Codigo, 1000001);
    sparse.set(F::Calculado, "SIM");
    sparse.set(F::Lucro, 23.45);
    sparse.set(F::CustoSaida, 8.1234);
    const std::vector<ListRecord> rows{everyField(1000000), sparse, ListRecord{},
                                       everyField(5000000)};
    SaveListFile(rows, file);
    EXPECT_EQ(LoadListFile(file), rows);

    const std::string xml = readAll(file);
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    EXPECT_NE(xml.find("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Codigo\" "
                       "fieldtype=\"i4\"/><FIELD attrname=\"CodRef\" fieldtype=\"i4\"/><FIELD "
                       "attrname=\"Produto\" fieldtype=\"string\" WIDTH=\"60\"/><FIELD "
                       "attrname=\"Valor\" fieldtype=\"r8\"/>"),
              std::string::npos)
        << xml.substr(0, 400);
    EXPECT_NE(xml.find("<FIELD attrname=\"PrecoMinimo2\" fieldtype=\"r8\"/></FIELDS><PARAMS/>"
                       "</METADATA><ROWDATA>"),
              std::string::npos);
    // Only the non-empty values, floats with a point.
    EXPECT_NE(xml.find("<ROW Codigo=\"1000001\" Lucro=\"23.45\" CustoSaida=\"8.1234\" "
                       "Calculado=\"SIM\"/>"),
              std::string::npos);
    // Line breaks in a text survive as character references.
    EXPECT_NE(xml.find("&#13;&#10;LINHA 2"), std::string::npos);
}

TEST(ListFile, AHandWrittenFileWithAChangeLogReadsAsItsList) {
    platform::test::TempFolder folder;
    const auto file = folder.path() / "antiga.xml";
    // The way older programs wrote their lists: no encoding named, texts in Windows-1252, fields
    // in an order of their own, a field we do not know, empty attributes, and a change log that
    // changed the second row, deleted the third and added a fourth.
    writeAll(file,
             "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
             "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
             "<FIELD attrname=\"Produto\" fieldtype=\"string\" WIDTH=\"60\"/>"
             "<FIELD attrname=\"Codigo\" fieldtype=\"i4\"/>"
             "<FIELD attrname=\"NovoPreco1\" fieldtype=\"r8\"/>"
             "<FIELD attrname=\"Calculado\" fieldtype=\"string\" WIDTH=\"3\"/>"
             "<FIELD attrname=\"Obs\" fieldtype=\"string\" WIDTH=\"150\"/>"
             "<FIELD attrname=\"Antigo\" fieldtype=\"i4\"/>"
             "</FIELDS><PARAMS CHANGE_LOG=\"2 0 8 3 0 2 4 0 4\" LCID=\"1046\"/></METADATA>"
             "<ROWDATA>"
             "<ROW Produto=\"CAL\xc7\x41 &#199;\" Codigo=\"1000001\" NovoPreco1=\"1.5E1\" "
             "Calculado=\"N\xc3O\" Obs=\"\" Antigo=\"9\"/>"
             "<ROW RowState=\"1\" Produto=\"PE\xc7\x41\" Codigo=\"1000002\" NovoPreco1=\"10\" "
             "Obs=\"VELHA\"/>"
             "<ROW RowState=\"8\" NovoPreco1=\"11.25\" Obs=\"\"/>"
             "<ROW RowState=\"2\" Codigo=\"1000003\"/>"
             "<ROW RowState=\"4\" Codigo=\"1000004\" Produto=\"NOVA \x96 \x80\"/>"
             "</ROWDATA></DATAPACKET>");
    ListRecord first;
    first.set(F::Produto, "CALÇA Ç");
    first.set(F::Codigo, 1000001);
    first.set(F::NovoPreco1, 15.0);
    first.set(F::Calculado, "NÃO");
    ListRecord changed;
    changed.set(F::Produto, "PEÇA");
    changed.set(F::Codigo, 1000002);
    changed.set(F::NovoPreco1, 11.25);
    ListRecord added;
    added.set(F::Codigo, 1000004);
    added.set(F::Produto, "NOVA – €");
    EXPECT_EQ(LoadListFile(file), (std::vector<ListRecord>{first, changed, added}));
}

TEST(ListFile, WhatIsNoListFileIsRefusedByName) {
    platform::test::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"planilha.xlsx", std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml"},
        {"vazio.xml", ""},
        {"outro.xml", "<?xml version=\"1.0\"?><config><coluna/></config>"},
        {"sem_codigo.xml",
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Nome\" "
         "fieldtype=\"string\" WIDTH=\"9\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>"},
        {"letras.xml",
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Codigo\" "
         "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW Codigo=\"abc\"/></ROWDATA>"
         "</DATAPACKET>"},
        {"orfa.xml",
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Codigo\" "
         "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW RowState=\"8\" Codigo=\"1\"/>"
         "</ROWDATA></DATAPACKET>"},
    };
    for (const Case& c : cases) {
        const auto file = folder.path() / c.name;
        writeAll(file, c.bytes);
        try {
            LoadListFile(file);
            ADD_FAILURE() << c.name << " read as a list";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string() + " não é um arquivo de lista"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW(LoadListFile(folder.path() / "nao_existe.xml"), Error);
}

TEST(ListFile, AFileThatCannotBeWrittenLeavesTheOldOneWhole) {
    platform::test::TempFolder folder;
    const auto file = folder.path() / "lista.xml";
    SaveListFile({everyField(1)}, file);
    const std::string before = readAll(file);
    EXPECT_THROW(SaveListFile({}, folder.path() / "falta" / "lista.xml"), Error);
    std::filesystem::create_directory(folder.path() / "pasta.xml");
    EXPECT_THROW(SaveListFile({}, folder.path() / "pasta.xml"), Error);
    EXPECT_EQ(readAll(file), before);
}

}  // namespace
}  // namespace pravec::batch
