#include "batch/list_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <pugixml.hpp>

#include <libxml/xmlreader.h>

#include "platform/error.h"

namespace pravec::batch {

namespace {

// RowState bits of the change log (1 marks an original that a modification follows).
constexpr int kDeleted = 2;
constexpr int kModified = 8;

const char* typeName(ListFieldType t) {
    switch (t) {
        case ListFieldType::Integer:
            return "i4";
        case ListFieldType::Float:
            return "r8";
        case ListFieldType::Text:
            break;
    }
    return "string";
}

std::string pointDecimal(double v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

[[noreturn]] void notAList(const std::filesystem::path& path, const std::string& why) {
    throw Error("O arquivo " + path.string() + " não é um arquivo de lista (" + why + ").");
}

// A value of the file in the field's type; false when it is none.
bool readValue(ListRecord& r, ListField f, std::string_view text) {
    if (text.empty()) {
        r.clear(f);
        return true;
    }
    const ListFieldType type = fieldInfo(f).type;
    if (type == ListFieldType::Text) {
        r.set(f, std::string(text));
        return true;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return false;
    if (type == ListFieldType::Integer) {
        if (std::fabs(v) > 2147483647.0)
            return false;
        r.set(f, static_cast<int>(std::lround(v)));
    } else {
        r.set(f, v);
    }
    return true;
}

// The encoding that the XML declaration names, in small letters; empty when it names none.
std::string declaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml"))
        return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const auto at = declaration.find("encoding=");
    if (at == std::string_view::npos || at + 10 > declaration.size())
        return {};
    const char quote = declaration[at + 9];
    const auto end = declaration.find(quote, at + 10);
    if (end == std::string_view::npos)
        return {};
    std::string name(declaration.substr(at + 10, end - at - 10));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// The largest list file read and the most rows: a list of a hundred thousand rows with a value
// in every field takes about 75 MB. Beyond them a file is no list the program wrote, and reading
// it would only take the clerk's time.
constexpr std::uintmax_t kLargestList = std::uintmax_t(256) << 20;
constexpr std::size_t kMostRows = 200000;

std::string_view view(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

[[noreturn]] void tooLarge(const std::filesystem::path& path, std::uintmax_t size) {
    throw Error("O arquivo " + path.string() + " é grande demais para ser um arquivo de lista (" +
                std::to_string(size >> 20) + " MB; uma lista tem até " +
                std::to_string(kLargestList >> 20) + " MB).");
}

// The bytes of a Windows-1252 character as UTF-8 into `out` (room for three); their number.
std::size_t encode1252(unsigned char b, char* out) {
    // 0x80 to 0x9F; 0 where the code page has no character.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    char16_t c = b;
    if (b >= 0x80 && b < 0xA0)
        c = kHigh[b - 0x80] ? kHigh[b - 0x80] : u'\uFFFD';
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF).
bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

// What a first pass over the file tells of it: how its text is written, and an upper bound of
// its rows (its ROW elements, whatever their state), to reserve them at once.
struct Survey {
    enum class Text { Utf8, Utf16, Windows1252 } text = Text::Utf8;
    std::size_t byteOrderMark = 0;  // the bytes of a UTF-8 one, which the reading skips
    std::size_t rows = 0;
};

constexpr std::size_t kPiece = 1 << 16;

// The "<ROW" that begin in the bytes before `end`.
std::size_t rowElements(std::string_view bytes, std::size_t end) {
    std::size_t count = 0;
    for (std::size_t at = bytes.find("<ROW"); at < end; at = bytes.find("<ROW", at + 4))
        ++count;
    return count;
}

// UTF-16 says so with its byte order mark; UTF-8 may; the rest is UTF-8 unless the declaration
// names another code page or the bytes are no UTF-8, and then Windows-1252. Raises an Error when
// the file cannot be read or is larger than a list.
Survey survey(const std::filesystem::path& path) {
    std::error_code ec;
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec);
        !ec && size > kLargestList)
        tooLarge(path, size);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error("Não foi possível abrir o arquivo " + path.string() + ": " +
                    std::strerror(errno));
    Survey s;
    bool utf8 = true, first = true;
    std::uintmax_t total = 0;
    std::string carry;  // a character or a "<ROW" cut between two pieces
    std::vector<char> buffer(kPiece);
    while (in.read(buffer.data(), kPiece) || in.gcount() > 0) {
        std::string_view piece(buffer.data(), static_cast<std::size_t>(in.gcount()));
        total += piece.size();
        if (total > kLargestList)
            tooLarge(path, total);
        if (first) {
            first = false;
            if (piece.starts_with("\xFF\xFE") || piece.starts_with("\xFE\xFF")) {
                s.text = Survey::Text::Utf16;
                return s;
            }
            if (piece.starts_with("\xEF\xBB\xBF")) {
                s.byteOrderMark = 3;
                piece.remove_prefix(3);
            }
            const std::string declared = declaredEncoding(piece);
            utf8 = declared.empty() || declared == "utf-8" || declared == "utf8";
        }
        std::string bytes = std::move(carry) + std::string(piece);
        // The last three bytes (which may begin a "<ROW") and the character they end in go on
        // to the next piece.
        std::size_t cut = bytes.size() >= 3 ? bytes.size() - 3 : 0;
        for (int back = 0; back < 3 && cut > 0 && (bytes[cut] & 0xC0) == 0x80; ++back)
            --cut;
        s.rows += rowElements(bytes, cut);
        utf8 = utf8 && isValidUtf8(std::string_view(bytes).substr(0, cut));
        carry = bytes.substr(cut);
    }
    if (in.bad())
        throw Error("Não foi possível ler o arquivo " + path.string());
    s.rows += rowElements(carry, carry.size());
    if (!utf8 || !isValidUtf8(carry))
        s.text = Survey::Text::Windows1252;
    return s;
}

// The file's bytes as libxml2's reader asks for them, those of Windows-1252 as UTF-8, within
// kLargestList however much the file grew since its survey.
class FileSource {
  public:
    FileSource(const std::filesystem::path& path, const Survey& s)
        : in_(path, std::ios::binary), windows1252_(s.text == Survey::Text::Windows1252) {
        in_.seekg(static_cast<std::streamoff>(s.byteOrderMark));
    }

    static int read(void* context, char* buffer, int length) {
        return static_cast<FileSource*>(context)->read(buffer, static_cast<std::size_t>(length));
    }
    bool tooLarge() const { return read_ > kLargestList; }
    std::uintmax_t bytesRead() const { return read_; }
    bool failed() const { return in_.bad(); }

  private:
    int read(char* buffer, std::size_t length) {
        if (!windows1252_) {
            in_.read(buffer, static_cast<std::streamsize>(length));
            return counted(static_cast<std::size_t>(in_.gcount()), in_.gcount());
        }
        std::size_t bytes = 0;
        if (given_ == converted_.size()) {
            char piece[kPiece / 4];
            in_.read(piece, sizeof piece);
            bytes = static_cast<std::size_t>(in_.gcount());
            converted_.resize(3 * bytes);  // each byte takes up to three as UTF-8
            std::size_t written = 0;
            for (std::size_t i = 0; i < bytes; ++i)
                written += encode1252(static_cast<unsigned char>(piece[i]), &converted_[written]);
            converted_.resize(written);
            given_ = 0;
        }
        const std::size_t given = std::min(length, converted_.size() - given_);
        converted_.copy(buffer, given, given_);
        given_ += given;
        return counted(bytes, static_cast<std::ptrdiff_t>(given));
    }
    int counted(std::size_t bytes, std::ptrdiff_t given) {
        read_ += bytes;
        if (tooLarge() || in_.bad())
            return -1;
        return static_cast<int>(given);
    }

    std::ifstream in_;
    bool windows1252_;
    std::string converted_;  // Windows-1252 bytes read, as UTF-8, from given_ on not yet given
    std::size_t given_ = 0;
    std::uintmax_t read_ = 0;
};

// The list file's XML, pulled node by node (libxml2's reader): no tree of the file is built.
class ListReader {
  public:
    ListReader(FileSource& source, const Survey& s, const std::filesystem::path& path)
        : path_(path), source_(source) {
        static std::once_flag initialised;
        std::call_once(initialised, [] { xmlInitParser(); });
        // UTF-16 is told by its byte order mark; the rest is given as UTF-8, whatever its
        // declaration says.
        const bool utf16 = s.text == Survey::Text::Utf16;
        reader_ =
            xmlReaderForIO(FileSource::read, nullptr, &source, nullptr, utf16 ? nullptr : "UTF-8",
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                               (utf16 ? 0 : XML_PARSE_IGNORE_ENC));
        if (!reader_)
            notAList(path_, "o conteúdo não é XML");
    }
    ~ListReader() { xmlFreeTextReader(reader_); }
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    // The next element's start; false at the end of the file.
    bool nextElement() {
        for (;;) {
            const int result = xmlTextReaderRead(reader_);
            if (result < 0 && source_.tooLarge())
                tooLarge(path_, source_.bytesRead());
            if (result < 0 && source_.failed())
                throw Error("Não foi possível ler o arquivo " + path_.string());
            if (result < 0)
                notAList(path_, "o conteúdo não é XML");
            if (result == 0)
                return false;
            const int type = xmlTextReaderNodeType(reader_);
            if (type == XML_READER_TYPE_DOCUMENT_TYPE || type == XML_READER_TYPE_ENTITY_REFERENCE)
                notAList(path_, "o conteúdo não é XML de um pacote de dados");
            if (type == XML_READER_TYPE_ELEMENT)
                return true;
        }
    }
    std::string_view name() const { return view(xmlTextReaderConstName(reader_)); }
    int depth() const { return xmlTextReaderDepth(reader_); }

    // Calls f(name, value) for each attribute of the element.
    template <class F>
    void attributes(F&& f) {
        if (xmlTextReaderMoveToFirstAttribute(reader_) != 1)
            return;
        do {
            f(name(), view(xmlTextReaderConstValue(reader_)));
        } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
        xmlTextReaderMoveToElement(reader_);
    }

  private:
    const std::filesystem::path& path_;
    FileSource& source_;
    xmlTextReaderPtr reader_ = nullptr;
};

// The values that a ROW's attributes carry, onto `r`.
void readRow(ListReader& x, ListRecord& r, const std::filesystem::path& path) {
    x.attributes([&](std::string_view name, std::string_view value) {
        const auto f = fieldNamed(name);
        if (f && !readValue(r, *f, value))
            notAList(path, std::string("o campo ") + fieldInfo(*f).name + " tem o valor \"" +
                               std::string(value) + "\"");
    });
}

}  // namespace

void SaveListFile(const std::vector<ListRecord>& rows, const std::filesystem::path& path) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node packet = doc.append_child("DATAPACKET");
    packet.append_attribute("Version") = "2.0";
    pugi::xml_node metadata = packet.append_child("METADATA");
    pugi::xml_node fields = metadata.append_child("FIELDS");
    for (std::size_t i = 0; i < kListFieldCount; ++i) {
        const ListFieldInfo& info = fieldInfo(static_cast<ListField>(i));
        pugi::xml_node field = fields.append_child("FIELD");
        field.append_attribute("attrname") = info.name;
        field.append_attribute("fieldtype") = typeName(info.type);
        if (info.type == ListFieldType::Text)
            field.append_attribute("WIDTH") = info.width;
    }
    metadata.append_child("PARAMS");
    pugi::xml_node data = packet.append_child("ROWDATA");
    for (const ListRecord& r : rows) {
        pugi::xml_node row = data.append_child("ROW");
        for (std::size_t i = 0; i < kListFieldCount; ++i) {
            const auto f = static_cast<ListField>(i);
            if (r.isNull(f))
                continue;
            const ListFieldType type = fieldInfo(f).type;
            const std::string text =
                type == ListFieldType::Float ? pointDecimal(r.number(f)) : r.text(f);
            row.append_attribute(fieldInfo(f).name) = text.c_str();
        }
    }

    // A new file beside the old one takes its place only once it is complete.
    const std::filesystem::path temporary =
        path.parent_path() / ("." + path.filename().string() + "." + std::to_string(getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
            doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        out.close();
        if (!out) {
            const std::string why = std::strerror(errno);
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw Error("Não foi possível gravar o arquivo " + path.string() + ": " + why);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw Error("Não foi possível gravar o arquivo " + path.string() + ": " + ec.message());
    }
}

std::vector<ListRecord> LoadListFile(const std::filesystem::path& path) {
    const Survey s = survey(path);
    FileSource source(path, s);
    // DATAPACKET, then METADATA > FIELDS > FIELD and ROWDATA > ROW, by depth.
    ListReader x(source, s, path);
    if (!x.nextElement() || x.name() != "DATAPACKET")
        notAList(path, "não é um pacote de dados");
    std::string section;  // the child of DATAPACKET the reader is in
    std::string part;     // and the child of that one
    bool fields = false, hasCode = false;
    std::vector<ListRecord> rows;
    rows.reserve(std::min(s.rows, kMostRows));
    // What the row before was: a modification changes the row it follows, and goes with it
    // when that one was deleted.
    enum class Before { Nothing, Kept, Deleted } before = Before::Nothing;
    while (x.nextElement()) {
        const int depth = x.depth();
        if (depth == 1) {
            section = x.name();
            continue;
        }
        if (depth == 2) {
            part = x.name();
            fields = fields || (section == "METADATA" && part == "FIELDS");
        }
        if (depth == 3 && section == "METADATA" && part == "FIELDS" && x.name() == "FIELD") {
            x.attributes([&](std::string_view name, std::string_view value) {
                if (name == "attrname" && fieldNamed(value) == ListField::Codigo)
                    hasCode = true;
            });
        }
        if (depth != 2 || section != "ROWDATA" || part != "ROW")
            continue;
        int state = 0;
        x.attributes([&](std::string_view name, std::string_view value) {
            if (name == "RowState")
                std::from_chars(value.data(), value.data() + value.size(), state);
        });
        if (state & kModified) {
            if (before == Before::Nothing)
                notAList(path, "uma alteração do registro de mudanças não segue o seu original");
            if (before == Before::Kept) {
                readRow(x, rows.back(), path);
                rows.back().shrinkToFit();
            }
            continue;
        }
        if (state & kDeleted) {
            before = Before::Deleted;
            continue;
        }
        if (rows.size() == kMostRows) {
            throw Error("O arquivo " + path.string() +
                        " tem linhas demais para ser um arquivo de " + "lista (uma lista tem até " +
                        std::to_string(kMostRows) + " linhas).");
        }
        ListRecord& r = rows.emplace_back();
        readRow(x, r, path);
        r.shrinkToFit();
        before = Before::Kept;
    }
    if (!fields)
        notAList(path, "não é um pacote de dados");
    if (!hasCode)
        notAList(path, "não tem o campo Codigo");
    return rows;
}

}  // namespace pravec::batch
