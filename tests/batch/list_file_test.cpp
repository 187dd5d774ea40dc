// The list record and the list files: what we write reads back whole, and the files that other
// programs wrote (their code page, their change log) read as the list they describe.

#include <gtest/gtest.h>

#include <fstream>

#include "batch/list_file.h"
#include "platform/error.h"
#include "platform/temp_folder.h"
#include "toolkit/utf8.h"

namespace pravec::batch {
namespace {

using F = ListField;

// Tests how a list record converts and stores its values, and how rows travel to an XML list file
// and back. The record tests set fields and read them again; the file tests write records or raw
// bytes into a temporary folder of their own and compare what LoadListFile returns, or the error
// it throws, with an expectation. olderList gives the same list in several encodings, so nearly
// every case shares one set of expected rows. Files pass through binary streams, because line
// ends, byte order marks and code page bytes must reach the loader unchanged.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::filesystem::path& p, const std::string& bytes) {
    // The stream is a temporary, so it flushes and closes when this statement ends; the tests load
    // or resize the file right after. Opening it truncates the file, which lets a loop reuse one
    // name for case after case.
    std::ofstream(p, std::ios::binary) << bytes;
}

// A value in every field: integers, floats with fractions, texts with accents and characters
// that XML must escape.
ListRecord everyField(int code) {
    ListRecord r;
    for (std::size_t i = 0; i < kListFieldCount; ++i) {
        const auto f = static_cast<ListField>(i);
        switch (fieldInfo(f).type) {
            case ListFieldType::Integer:
                // Adding the index gives each integer field a number of its own, so two fields
                // swapped on the way to the file or back would show in the comparison.
                r.set(f, code + static_cast<int>(i));
                break;
            case ListFieldType::Float:
                // A third has no finite decimal form: the rows compare equal only if the file
                // holds enough digits to restore the same double.
                r.set(f, 0.1 * static_cast<double>(i) + 1.0 / 3.0);
                break;
            case ListFieldType::Text:
                // Eight characters, which set cuts to the field's width; a field of three, such as
                // Calculado, keeps the first three.
                r.set(f, "Ç\"<&>'\r\n");
                break;
        }
    }
    // These three replace what the loop stored. The product text is 48 characters long, within its
    // width of 60, so its line break and second line survive; Obs is filled up to 150.
    r.set(F::Produto, "PNEU 90/90-18 \"TRASEIRO\" <ÁÉÍ> & CÂMARA\r\nLINHA 2");
    r.set(F::Calculado, "NÃO");
    r.set(F::Obs, std::string(150, 'x'));
    return r;
}

TEST(ListRecord, FieldsKeepTheirTypesAndWidths) {
    ListRecord r;
    // A cut after three bytes would leave "NÃ", since Ã takes two bytes in UTF-8.
    r.set(F::Calculado, "NÃOX");  // 3 characters, whatever their bytes
    EXPECT_EQ(r.text(F::Calculado), "NÃO");
    // The field's type decides what is stored, not the argument's: the text "12" becomes the
    // integer 12 here, and the integer 7 below becomes the float 7.0.
    r.set(F::Flag6, "12");
    EXPECT_EQ(r.value(F::Flag6), ListRecord::Value(12));
    r.set(F::Preco2, 7);
    EXPECT_EQ(r.value(F::Preco2), ListRecord::Value(7.0));
    // An empty text is stored as null. A field without a value reads as 0 through number and as ""
    // through text, so isNull is the way to tell it from a real 0.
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
    EXPECT_EQ(displayText(r, F::NovoPreco2), "1.234,50");
    EXPECT_EQ(displayText(r, F::PrecoMinimo), "12,25");
    struct Case {
        const char* typed;
        double value;
    };
    // With a comma present, points may only group thousands: "1.234,50" is 1234.5. A single point
    // without a comma, as in "12.5", is the decimal point. Blanks around the number are ignored.
    for (const Case& c :
         {Case{"12,50", 12.5}, Case{"12.5", 12.5}, Case{" 7 ", 7}, Case{"-3,75", -3.75},
          Case{"0", 0}, Case{"1.234,50", 1234.5}, Case{"1.234.567,5", 1234567.5}}) {
        setFromText(r, F::NovoPreco1, c.typed);
        EXPECT_EQ(r.number(F::NovoPreco1), c.value) << c.typed;
    }
    // "1.23,5" has a group of two digits, "1234.567,5" four digits before its first point,
    // "1.234.5" two points and no comma, and "12," nothing after the comma. A plus sign and an
    // exponent are refused too.
    for (const char* bad : {"1.23,5", "1234.567,5", "1.234.5", "12,", "abc", "+1", "1e3", ","}) {
        // Put back on each round, so that the check after the throw would notice a value cleared
        // or half converted.
        setFromText(r, F::NovoPreco1, "8");
        EXPECT_THROW(setFromText(r, F::NovoPreco1, bad), ConvertError) << bad;
        EXPECT_EQ(r.number(F::NovoPreco1), 8) << "a refused text changes nothing";
    }
    // Emptying the text is not the same as typing 0: the field goes back to null.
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
    // The third record has no value at all and must still come back as a row of its own, between
    // its neighbours.
    const std::vector<ListRecord> rows{everyField(1000000), sparse, ListRecord{},
                                       everyField(5000000)};
    SaveListFile(rows, file);
    EXPECT_EQ(LoadListFile(file), rows);

    const std::string xml = readAll(file);
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    // Pins the order of the first fields and the type names: integers are i4, floats r8, and texts
    // carry their width in characters.
    EXPECT_NE(xml.find("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Codigo\" "
                       "fieldtype=\"i4\"/><FIELD attrname=\"CodRef\" fieldtype=\"i4\"/><FIELD "
                       "attrname=\"Produto\" fieldtype=\"string\" WIDTH=\"60\"/><FIELD "
                       "attrname=\"Valor\" fieldtype=\"r8\"/>"),
              std::string::npos)
        << xml.substr(0, 400);
    // PARAMS is empty: unlike the older files below, a written file carries no change log, just
    // the final rows.
    EXPECT_NE(xml.find("<FIELD attrname=\"Execucao\" fieldtype=\"string\" WIDTH=\"19\"/>"
                       "</FIELDS><PARAMS/></METADATA><ROWDATA>"),
              std::string::npos);
    // Only the non-empty values, floats with a point.
    EXPECT_NE(xml.find("<ROW Codigo=\"1000001\" Lucro=\"23.45\" CustoSaida=\"8.1234\" "
                       "Calculado=\"SIM\"/>"),
              std::string::npos);
    // Line breaks in a text survive as character references.
    EXPECT_NE(xml.find("&#13;&#10;LINHA 2"), std::string::npos);
}

// A list written the way older programs wrote theirs: fields in an order of their own, a field we
// do not know, empty attributes, and a change log that changed the second row, deleted the third
// and added a fourth and changed it; a fifth changed and deleted is gone. The texts come in the
// code page that `texts` gives.
struct Texts {
    // Goes straight after the version attribute, so it starts with a space, or is empty for a file
    // that names no encoding.
    const char* declaration;
    const char* calca;
    const char* nao;
    const char* nova;
};
std::string olderList(const Texts& t) {
    // In the first row &#199; is Ç under every encoding, 1.5E1 is 15, the empty Obs is null and
    // Antigo is dropped. A row with RowState 8 holds just the changed values of the row before it:
    // PECA keeps its code, takes 11.25 for 10 and loses VELHA to the empty Obs. The rows in states
    // 2 and 3 are missing from the expected rows, and so is the change that follows the latter.
    return std::string("<?xml version=\"1.0\"") + t.declaration +
           " standalone=\"yes\"?>\r\n"
           "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"Produto\" fieldtype=\"string\" WIDTH=\"60\"/>"
           "<FIELD attrname=\"Codigo\" fieldtype=\"i4\"/>"
           "<FIELD attrname=\"NovoPreco1\" fieldtype=\"r8\"/>"
           "<FIELD attrname=\"Calculado\" fieldtype=\"string\" WIDTH=\"3\"/>"
           "<FIELD attrname=\"Obs\" fieldtype=\"string\" WIDTH=\"150\"/>"
           "<FIELD attrname=\"Antigo\" fieldtype=\"i4\"/>"
           "</FIELDS><PARAMS CHANGE_LOG=\"2 0 8 3 0 2 4 0 4\" LCID=\"1046\"/></METADATA>"
           "<ROWDATA>"
           "<ROW Produto=\"" +
           t.calca + " &#199;\" Codigo=\"1000001\" NovoPreco1=\"1.5E1\" Calculado=\"" + t.nao +
           "\" Obs=\"\" Antigo=\"9\"/>"
           "<ROW RowState=\"1\" Produto=\"PECA\" Codigo=\"1000002\" NovoPreco1=\"10\" "
           "Obs=\"VELHA\"/>"
           "<ROW RowState=\"8\" NovoPreco1=\"11.25\" Obs=\"\"/>"
           "<ROW RowState=\"2\" Codigo=\"1000003\"/>"
           "<ROW RowState=\"3\" Codigo=\"1000005\"/>"
           "<ROW RowState=\"8\" Obs=\"APAGADA\"/>"
           "<ROW RowState=\"4\" Codigo=\"1000004\" Produto=\"" +
           t.nova + "\"/><ROW RowState=\"8\" NovoPreco1=\"3\"/></ROWDATA></DATAPACKET>";
}

std::string utf16le(const std::string& utf8) {
    std::string out("\xFF\xFE", 2);
    // Low byte first, to match the mark FF FE: the euro sign, U+20AC, becomes AC 20. Each
    // character gives one two-byte unit, so the text must stay below U+10000, as the text of
    // olderList does.
    for (char32_t c : toolkit::decodeUtf8(utf8)) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

TEST(ListFile, AHandWrittenFileWithAChangeLogReadsAsItsList) {
    ListRecord first;
    first.set(F::Produto, "CALÇA Ç");
    first.set(F::Codigo, 1000001);
    first.set(F::NovoPreco1, 15.0);
    first.set(F::Calculado, "NÃO");
    ListRecord changed;
    changed.set(F::Produto, "PECA");
    changed.set(F::Codigo, 1000002);
    changed.set(F::NovoPreco1, 11.25);
    ListRecord added;
    added.set(F::Codigo, 1000004);
    added.set(F::Produto, "NOVA – €");
    added.set(F::NovoPreco1, 3.0);
    const std::vector<ListRecord> expected{first, changed, added};

    // A hex escape swallows every hex digit after it, so the A behind \xc7 has to be written \x41.
    // These bytes are not valid UTF-8; in Windows-1252, 0x96 is the dash and 0x80 the euro sign.
    const Texts windows1252{"", "CAL\xc7\x41", "N\xc3O", "NOVA \x96 \x80"};
    const Texts utf8{" encoding=\"UTF-8\"", "CALÇA", "NÃO", "NOVA – €"};
    // Bytes that would pass for UTF-8 ("Ã£" is "ã" there) read as the code page declared.
    ListRecord declared = first;
    declared.set(F::Produto, "CALÃ£ Ç");
    const struct {
        const char* name;
        std::string bytes;
        std::vector<ListRecord> rows;
    } cases[] = {
        {"Windows-1252 without a declaration", olderList(windows1252), expected},
        {"UTF-8", olderList(utf8), expected},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + olderList(utf8), expected},
        {"UTF-16", utf16le(olderList({" encoding=\"UTF-16\"", "CALÇA", "NÃO", "NOVA – €"})),
         expected},
        {"declared Windows-1252",
         olderList({" encoding=\"windows-1252\"", "CAL\xc3\xa3", "N\xc3O", "NOVA \x96 \x80"}),
         {declared, changed, added}},
    };
    platform::test::TempFolder folder;
    for (const auto& c : cases) {
        const auto file = folder.path() / "antiga.xml";
        writeAll(file, c.bytes);
        EXPECT_EQ(LoadListFile(file), c.rows) << c.name;
    }

    // The file is read in pieces: characters cut between two are UTF-8 still, wherever the cut
    // falls in them, and Windows-1252 stays Windows-1252. A comment beyond the first piece after
    // the declaration: of four-byte characters, moved a byte on each time, and of "Ç" in the
    // code page.
    const auto commented = [](const std::string& list, const std::string& comment) {
        // The first "?>" closes the XML declaration, which must stay at the very start of the
        // file, so the comment goes in right behind it.
        const std::size_t declarationEnd = list.find("?>") + 2;
        return list.substr(0, declarationEnd) + "<!--" + comment + "-->" +
               list.substr(declarationEnd);
    };
    // 20000 characters of four bytes make 80000 bytes ahead of the list itself.
    std::string characters;
    for (int i = 0; i < 20000; ++i)
        characters += "😀";
    const auto file = folder.path() / "longa.xml";
    // If a cut falls between two characters at shift 0, then shifts 1, 2 and 3 leave three, two
    // and one bytes of a character before it.
    for (std::size_t shift = 0; shift < 4; ++shift) {
        writeAll(file, commented(olderList(utf8), std::string(shift, 'x') + characters));
        EXPECT_EQ(LoadListFile(file), expected) << "moved " << shift;
    }
    // One 0xC7 after another is never valid UTF-8, and the list's own texts come only after 70000
    // of them.
    writeAll(file, commented(olderList(windows1252), std::string(70000, '\xC7')));
    EXPECT_EQ(LoadListFile(file), expected) << "Windows-1252";
}

TEST(ListFile, WhatIsNoListFileIsRefusedByName) {
    platform::test::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first name needs its length of 8 because the bytes contain zeros, which would end a C
    // string after five. The others are an empty file, XML with another root, a list without the
    // Codigo field, a code that is no integer, a change with no row before it to change, and a
    // document type whose entity b would expand to fifty letters.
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
        {"entidades.xml",
         "<!DOCTYPE DATAPACKET [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"Codigo\" "
         "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW Codigo=\"1\" Produto=\"&b;\"/>"
         "</ROWDATA></DATAPACKET>"},
    };
    for (const Case& c : cases) {
        const auto file = folder.path() / c.name;
        writeAll(file, c.bytes);
        try {
            LoadListFile(file);
            ADD_FAILURE() << c.name << " read as a list";
        } catch (const Error& e) {
            // Only the path and the fixed phrase are looked for, as the reason that follows may
            // differ from file to file.
            EXPECT_NE(std::string(e.what()).find(file.string() + " não é um arquivo de lista"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW(LoadListFile(folder.path() / "nao_existe.xml"), Error);

    // A file larger than any list is refused before it is read (this one holds no byte on disk).
    const auto huge = folder.path() / "enorme.xml";
    // resize_file needs a file that exists, so an empty one is written first. 300 shifted by 20
    // bits is 314,572,800 bytes, above the 256 MB that the message names as the limit.
    writeAll(huge, "");
    std::filesystem::resize_file(huge, std::uintmax_t(300) << 20);
    try {
        LoadListFile(huge);
        ADD_FAILURE() << "a 300 MB file read as a list";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O arquivo " + huge.string() +
                      " é grande demais para ser um arquivo de lista (300 MB; "
                      "uma lista tem até 256 MB).");
    }
}

TEST(ListFile, AFileThatCannotBeWrittenLeavesTheOldOneWhole) {
    platform::test::TempFolder folder;
    const auto file = folder.path() / "lista.xml";
    SaveListFile({everyField(1)}, file);
    const std::string before = readAll(file);
    // The folder "falta" does not exist, and saving must fail rather than create it. In the second
    // attempt a folder already has the name of the target file.
    EXPECT_THROW(SaveListFile({}, folder.path() / "falta" / "lista.xml"), Error);
    std::filesystem::create_directory(folder.path() / "pasta.xml");
    EXPECT_THROW(SaveListFile({}, folder.path() / "pasta.xml"), Error);
    EXPECT_EQ(readAll(file), before);
}

}  // namespace
}  // namespace pravec::batch
