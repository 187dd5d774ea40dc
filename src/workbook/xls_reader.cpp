// .xls (Excel 97-2003, BIFF8, and Excel 5.0/95, BIFF5): the workbook stream of the compound
// document is a run of records. The globals give the shared strings, the number formats of the
// cell styles, the date system and the worksheets' places in the stream; the worksheet asked for
// is then read record by record. A formula cell gives the result the program that saved it
// calculated (a number, a text in the STRING record after it, a boolean or an error).
//
// Every length, index and offset is checked against the record or the stream it points into; a
// record that breaks its own rules is a damaged file. The file is read into memory once (at most
// kLargestFile) and closed; the stream is copied out of it once.

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include "workbook/cell_meaning.h"
#include "workbook/compound_file.h"
#include "workbook/sheet_data.h"

namespace pravec::workbook {

namespace {

// An .xls file is 65 536 rows of 256 columns at most; one beyond this is no workbook's.
constexpr std::uintmax_t kLargestFile = std::uintmax_t(256) << 20;
// More shared texts than this is no workbook's: a million lines of a price list hold fewer.
constexpr std::size_t kMostStrings = std::size_t(1) << 22;

enum Record : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kDateMode = 0x0022,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kSharedFormula = 0x04BC,
    kArray = 0x0221,
    kTable = 0x0236,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

struct Damaged {
    std::string what;
};
// A workbook of a version before Excel 5.0, one protected by a password, and one in a code page
// that the system cannot convert.
struct Old {};
struct Protected {};
struct UnsupportedCodePage {};
[[noreturn]] void damaged(std::string what) {
    throw Damaged{std::move(what)};
}

std::uint32_t u16(std::string_view b, std::size_t at) {
    if (at + 2 > b.size())
        damaged("registro curto");
    return std::uint32_t(static_cast<unsigned char>(b[at])) |
           std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t u32(std::string_view b, std::size_t at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}
double f64(std::string_view b, std::size_t at) {
    if (at + 8 > b.size())
        damaged("registro curto");
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The number an RK value packs: 30 bits of an integer or the high bits of a double, over 100.
double rk(std::uint32_t v) {
    double d;
    if (v & 2) {
        d = static_cast<double>(static_cast<std::int32_t>(v) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(v & 0xFFFFFFFC) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return v & 1 ? d / 100 : d;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
class Utf16ToUtf8 {
  public:
    explicit Utf16ToUtf8(std::string& out) : out_(out) {}
    ~Utf16ToUtf8() { flush(); }
    void add(char16_t u) {
        if (u >= 0xDC00 && u <= 0xDFFF && high_) {
            appendUtf8(out_, 0x10000 + ((char32_t(high_) - 0xD800) << 10) + (u - 0xDC00));
            high_ = 0;
            return;
        }
        flush();
        if (u >= 0xD800 && u <= 0xDBFF)
            high_ = u;
        else
            appendUtf8(out_, u >= 0xDC00 && u <= 0xDFFF ? 0xFFFD : u);
    }

  private:
    void flush() {
        if (high_)
            appendUtf8(out_, 0xFFFD);
        high_ = 0;
    }
    std::string& out_;
    char16_t high_ = 0;
};

// The Windows-1252 characters of 0x80 to 0x9F (0 where the code page has none).
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The 8-bit texts of a BIFF5 file, in the file's code page: Windows-1252 by the program's own
// table (and Latin-1, UTF-16 and ASCII, which it covers), any other through iconv.
class CodePage {
  public:
    void set(std::uint32_t page) {
        close();
        page_ = page;
        if (page == 1252 || page == 367 || page == 1200 || page == 0x8001 || page == 28591)
            return;
        const std::string name = page == 0x8000 ? "MACINTOSH" : "CP" + std::to_string(page);
        iconv_ = iconv_open("UTF-8", name.c_str());
        if (iconv_ == reinterpret_cast<iconv_t>(-1)) {
            iconv_ = nullptr;
            throw UnsupportedCodePage{};
        }
    }
    ~CodePage() { close(); }

    void append(std::string& out, std::string_view bytes) const {
        if (!iconv_) {
            for (char b : bytes) {
                const auto c = static_cast<unsigned char>(b);
                const char16_t u =
                    c >= 0x80 && c < 0xA0 && page_ != 28591 ? kWindows1252[c - 0x80] : c;
                appendUtf8(out, u ? u : 0xFFFD);
            }
            return;
        }
        iconv(iconv_, nullptr, nullptr, nullptr, nullptr);
        std::string in(bytes);
        char* from = in.data();
        std::size_t left = in.size();
        char buffer[256];
        while (left > 0) {
            char* to = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t done = iconv(iconv_, &from, &left, &to, &room);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
                // A byte the code page has no character for.
                appendUtf8(out, 0xFFFD);
                ++from;
                --left;
            }
        }
    }

  private:
    void close() {
        if (iconv_)
            iconv_close(iconv_);
        iconv_ = nullptr;
    }
    std::uint32_t page_ = 1252;
    iconv_t iconv_ = nullptr;
};

// A record's data with the CONTINUE records after it, read as one: a text whose characters run
// into the next piece starts that piece again with a byte of options.
class Pieces {
  public:
    explicit Pieces(std::vector<std::string_view> pieces) : pieces_(std::move(pieces)) {}

    bool atEnd() {
        while (piece_ < pieces_.size() && at_ == pieces_[piece_].size()) {
            ++piece_;
            at_ = 0;
        }
        return piece_ == pieces_.size();
    }
    unsigned char byte() {
        if (atEnd())
            damaged("texto além do registro");
        return static_cast<unsigned char>(pieces_[piece_][at_++]);
    }
    std::uint32_t u16() { return byte() | std::uint32_t(byte()) << 8; }
    std::uint32_t u32() { return u16() | u16() << 16; }
    void skip(std::uint64_t n) {
        while (n > 0) {
            if (atEnd())
                damaged("texto além do registro");
            const std::size_t step =
                static_cast<std::size_t>(std::min<std::uint64_t>(n, pieces_[piece_].size() - at_));
            at_ += step;
            n -= step;
        }
    }

    // A BIFF8 text of `count` characters after its byte of options, with its formatting runs and
    // phonetic data skipped (`rich` when the options may announce them).
    std::string unicode(std::uint32_t count, bool rich) {
        const unsigned options = byte();
        std::uint32_t runs = 0, extended = 0;
        if (rich && (options & 0x08))
            runs = u16();
        if (rich && (options & 0x04))
            extended = u32();
        bool wide = options & 0x01;
        std::string out;
        {
            Utf16ToUtf8 text(out);
            for (std::uint32_t i = 0; i < count; ++i) {
                if (piece_ < pieces_.size() && at_ == pieces_[piece_].size()) {
                    // The characters go on in the next CONTINUE, which says their width again.
                    if (atEnd())
                        damaged("texto além do registro");
                    wide = byte() & 0x01;
                }
                text.add(wide ? static_cast<char16_t>(u16()) : byte());
            }
        }
        skip(std::uint64_t(runs) * 4 + extended);
        return out;
    }

  private:
    std::vector<std::string_view> pieces_;
    std::size_t piece_ = 0;
    std::size_t at_ = 0;
};

struct Rec {
    std::uint16_t type;
    std::string_view data;
    std::size_t next;  // where the record after it starts
};

// The record at `at` of the stream, or nothing at its end.
std::optional<Rec> recordAt(std::string_view stream, std::size_t at) {
    if (at + 4 > stream.size())
        return std::nullopt;
    const auto type = static_cast<std::uint16_t>(u16(stream, at));
    const std::uint32_t length = u16(stream, at + 2);
    if (at + 4 + length > stream.size())
        damaged("registro cortado");
    return Rec{type, stream.substr(at + 4, length), at + 4 + length};
}

// The record and the CONTINUE records after it; `next` moves past them.
std::vector<std::string_view> withContinues(std::string_view stream, const Rec& r,
                                            std::size_t& next) {
    std::vector<std::string_view> pieces{r.data};
    next = r.next;
    while (const auto c = recordAt(stream, next)) {
        if (c->type != kContinue)
            break;
        pieces.push_back(c->data);
        next = c->next;
    }
    return pieces;
}

// The worksheet of an .xls, its records read as the import asks for its rows. The stream is kept
// in memory; only the cells of the row asked for last are taken out of it.
class XlsSheet final : public RowStream {
  public:
    XlsSheet(std::string stream, const std::filesystem::path& file, int number)
        : stream_(std::move(stream)), file_(file) {
        readGlobals();
        if (number < 1 || number > static_cast<int>(sheets_.size()))
            noSuchWorksheet(file_, number, static_cast<int>(sheets_.size()));
        const std::size_t start = sheets_[static_cast<std::size_t>(number - 1)];
        const auto bof = start < stream_.size() ? recordAt(stream_, start) : std::nullopt;
        if (!bof || bof->type != kBof)
            damaged("a aba não começa por BOF");
        first_ = bof->next;
        restart();
    }

  protected:
    void restart() override {
        at_ = first_;
        depth_ = 0;
        queue_.clear();
        queued_ = 0;
        pending_.reset();
    }

    bool nextRow(RowRun& run) override {
        try {
            Cell c;
            if (pending_) {
                c = std::move(*pending_);
                pending_.reset();
            } else if (!nextCell(c)) {
                return false;
            }
            run.first = run.last = static_cast<int>(c.row) + 1;
            run.cells.clear();
            const int row = run.first;
            for (;;) {
                const int column = static_cast<int>(c.column) + 1;
                if (!run.cells.empty() && column <= run.cells.back().last)
                    damaged("célula da linha " + std::to_string(row) + " fora de ordem");
                run.cells.push_back({column, column, std::move(c.value)});
                if (!nextCell(c))
                    return true;
                if (static_cast<int>(c.row) + 1 != row) {
                    if (static_cast<int>(c.row) + 1 < row)
                        damaged("linha " + std::to_string(c.row + 1) + " fora de ordem");
                    pending_ = std::move(c);
                    return true;
                }
            }
        } catch (const Damaged& d) {
            fail(file_, "está danificado (" + d.what + ").");
        }
    }

  private:
    struct Cell {
        std::uint32_t row = 0;
        std::uint32_t column = 0;
        CellValue value;
    };

    // The text at `at` of a record: in BIFF5 its 8-bit characters after a count of `countBytes`
    // bytes, in BIFF8 the count, a byte of options and the characters.
    std::string text(std::string_view data, std::size_t at, int countBytes) const {
        if (at + static_cast<std::size_t>(countBytes) > data.size())
            damaged("registro curto");
        const std::uint32_t count =
            countBytes == 1 ? static_cast<unsigned char>(data[at]) : u16(data, at);
        at += static_cast<std::size_t>(countBytes);
        if (biff8_) {
            Pieces p({data.substr(at)});
            return p.unicode(count, false);
        }
        if (at + count > data.size())
            damaged("texto além do registro");
        std::string out;
        codePage_.append(out, data.substr(at, count));
        return out;
    }

    void readGlobals() {
        const auto bof = recordAt(stream_, 0);
        if (!bof || bof->type != kBof)
            damaged("o fluxo não começa por BOF");
        const std::uint32_t version = u16(bof->data, 0);
        if (version != 0x0600 && version != 0x0500)
            throw Old{};
        biff8_ = version == 0x0600;
        std::size_t at = bof->next;
        while (const auto r = recordAt(stream_, at)) {
            at = r->next;
            const std::string_view d = r->data;
            switch (r->type) {
                case kEof:
                    return;
                case kFilePass:
                    throw Protected{};
                case kCodePage:
                    // BIFF8 texts are UTF-16 whatever the code page says.
                    if (!biff8_)
                        codePage_.set(u16(d, 0));
                    break;
                case kDateMode:
                    from1904_ = u16(d, 0) == 1;
                    break;
                case kFormat:
                    formats_[u16(d, 0)] = KindOfFormat(text(d, 2, biff8_ ? 2 : 1));
                    break;
                case kXf:
                    xfFormats_.push_back(static_cast<std::uint16_t>(u16(d, 2)));
                    break;
                case kBoundSheet:
                    // Worksheets only: charts and macro sheets are not counted.
                    if (d.size() >= 6 && static_cast<unsigned char>(d[5]) == 0)
                        sheets_.push_back(u32(d, 0));
                    break;
                case kSst:
                    if (biff8_)
                        readSharedStrings(withContinues(stream_, *r, at));
                    break;
                default:
                    break;
            }
        }
        damaged("falta o fim das definições");
    }

    void readSharedStrings(std::vector<std::string_view> pieces) {
        Pieces p(std::move(pieces));
        p.skip(4);
        const std::uint32_t count = p.u32();
        // The count is the file's word; each text takes three bytes at least.
        for (std::uint32_t i = 0; i < count && !p.atEnd(); ++i) {
            if (strings_.size() == kMostStrings)
                damaged("textos demais");
            const std::uint32_t length = p.u16();
            strings_.push_back(p.unicode(length, true));
        }
    }

    FormatKind kindOf(std::uint32_t xf) const {
        if (xf >= xfFormats_.size())
            return FormatKind::Number;
        const std::uint16_t format = xfFormats_[xf];
        const auto own = formats_.find(format);
        return own != formats_.end() ? own->second : KindOfBuiltinFormat(format);
    }

    CellValue numberCell(double n, std::uint32_t xf) const {
        if (auto date = SerialDateText(n, kindOf(xf), from1904_))
            return CellValue::ofText(std::move(*date));
        return CellValue::ofNumber(Significant15(n));
    }

    static CellValue errorCell(unsigned code) {
        switch (code) {
            case 0x00:
                return CellValue::ofError("#NULL!");
            case 0x07:
                return CellValue::ofError("#DIV/0!");
            case 0x0F:
                return CellValue::ofError("#VALUE!");
            case 0x17:
                return CellValue::ofError("#REF!");
            case 0x1D:
                return CellValue::ofError("#NAME?");
            case 0x24:
                return CellValue::ofError("#NUM!");
            default:
                return CellValue::ofError("#N/A");
        }
    }

    // The next cell of the worksheet that holds a value; false at its end.
    bool nextCell(Cell& out) {
        while (queued_ == queue_.size()) {
            queue_.clear();
            queued_ = 0;
            if (!readRecord())
                return false;
        }
        out = std::move(queue_[queued_++]);
        return true;
    }

    void put(std::uint32_t row, std::uint32_t column, CellValue value) {
        if (value.kind != CellValue::Kind::Empty)
            queue_.push_back({row, column, std::move(value)});
    }

    // Reads the next record of the worksheet, queueing its cells; false at its end.
    bool readRecord() {
        const std::size_t here = at_;
        const auto r = recordAt(stream_, at_);
        if (!r)
            damaged("a aba não tem fim");
        at_ = r->next;
        const std::string_view d = r->data;
        // Charts and other objects in the sheet are substreams of their own, BOF to EOF.
        if (r->type == kBof) {
            ++depth_;
            return true;
        }
        if (r->type == kEof) {
            if (depth_ == 0) {
                at_ = here;  // stays at the end
                return false;
            }
            --depth_;
            return true;
        }
        if (depth_ > 0)
            return true;
        switch (r->type) {
            case kNumber:
                put(u16(d, 0), u16(d, 2), numberCell(f64(d, 6), u16(d, 4)));
                break;
            case kRk:
                put(u16(d, 0), u16(d, 2), numberCell(rk(u32(d, 6)), u16(d, 4)));
                break;
            case kMulRk: {
                const std::uint32_t row = u16(d, 0);
                const std::uint32_t first = u16(d, 2);
                if (d.size() < 6)
                    damaged("registro curto");
                const std::size_t count = (d.size() - 6) / 6;
                for (std::size_t i = 0; i < count; ++i) {
                    put(row, first + static_cast<std::uint32_t>(i),
                        numberCell(rk(u32(d, 4 + 6 * i + 2)), u16(d, 4 + 6 * i)));
                }
                break;
            }
            case kLabelSst: {
                const std::uint32_t index = u32(d, 6);
                if (index >= strings_.size())
                    damaged("texto " + std::to_string(index) + " que não existe");
                put(u16(d, 0), u16(d, 2), CellValue::ofText(strings_[index]));
                break;
            }
            case kLabel:
            case kRString:
                put(u16(d, 0), u16(d, 2), CellValue::ofText(text(d, 6, 2)));
                break;
            case kBoolErr:
                if (d.size() < 8)
                    damaged("registro curto");
                put(u16(d, 0), u16(d, 2),
                    d[7] ? errorCell(static_cast<unsigned char>(d[6]))
                         : CellValue::ofText(d[6] ? kTrue : kFalse));
                break;
            case kFormula:
                formula(d);
                break;
            default:
                break;
        }
        return true;
    }

    // A formula's cached result: a number, a boolean, an error, or a text in the STRING record
    // that follows it (after the records of a shared or array formula).
    void formula(std::string_view d) {
        const std::uint32_t row = u16(d, 0), column = u16(d, 2);
        if (d.size() < 14)
            damaged("registro curto");
        if (u16(d, 12) != 0xFFFF) {
            put(row, column, numberCell(f64(d, 6), u16(d, 4)));
            return;
        }
        const auto kind = static_cast<unsigned char>(d[6]);
        const auto value = static_cast<unsigned char>(d[8]);
        if (kind == 1) {
            put(row, column, CellValue::ofText(value ? kTrue : kFalse));
        } else if (kind == 2) {
            put(row, column, errorCell(value));
        } else if (kind == 0) {
            while (const auto r = recordAt(stream_, at_)) {
                if (r->type == kString) {
                    std::size_t next = r->next;
                    const auto pieces = withContinues(stream_, *r, next);
                    at_ = next;
                    std::string result;
                    if (biff8_) {
                        Pieces p(pieces);
                        const std::uint32_t count = p.u16();
                        result = p.unicode(count, false);
                    } else {
                        result = text(r->data, 0, 2);
                    }
                    put(row, column, CellValue::ofText(std::move(result)));
                    return;
                }
                if (r->type != kSharedFormula && r->type != kArray && r->type != kTable)
                    return;
                at_ = r->next;
            }
        }
    }

    std::string stream_;
    const std::filesystem::path& file_;
    std::size_t first_ = 0;  // the worksheet's first record after its BOF
    std::size_t at_ = 0;     // the next record
    int depth_ = 0;          // of substreams
    std::vector<Cell> queue_;
    std::size_t queued_ = 0;  // the cells of queue_ taken
    std::optional<Cell> pending_;
    bool biff8_ = true;
    bool from1904_ = false;
    CodePage codePage_;
    std::map<std::uint32_t, FormatKind> formats_;
    std::vector<std::uint16_t> xfFormats_;
    std::vector<std::uint32_t> sheets_;
    std::vector<std::string> strings_;
};

std::string readFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        fail(file, "não pode ser aberto.");
    if (size > kLargestFile)
        fail(file, "é grande demais para ser uma planilha do Excel 97-2003.");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        fail(file, "não pode ser lido.");
    return bytes;
}

}  // namespace

std::unique_ptr<CellReader> ReadXls(const std::filesystem::path& file, int number) {
    const std::string bytes = readFile(file);
    try {
        const CompoundFile container(bytes);
        std::optional<std::string> stream = container.stream(u"Workbook");
        if (!stream)
            stream = container.stream(u"Book");
        if (!stream) {
            if (container.stream(u"EncryptedPackage"))
                fail(file, "está protegido por senha: salve-o sem senha para importá-lo.");
            fail(file, "não é uma planilha do Excel (é outro documento do Office).");
        }
        return std::make_unique<XlsSheet>(std::move(*stream), file, number);
    } catch (const CompoundFile::Damaged& d) {
        fail(file, "está danificado (" + d.what + ").");
    } catch (const Damaged& d) {
        fail(file, "está danificado (" + d.what + ").");
    } catch (const Old&) {
        fail(file, "é de uma versão antiga demais do Excel: salve-o de novo como .xls ou .xlsx.");
    } catch (const Protected&) {
        fail(file, "está protegido por senha: salve-o sem senha para importá-lo.");
    } catch (const UnsupportedCodePage&) {
        fail(file, "usa uma codificação de caracteres que o programa não lê.");
    }
}

}  // namespace pravec::workbook
