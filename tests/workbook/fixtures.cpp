/*
 * Writes the small workbooks that the tests read back: .xlsx through libxlsxwriter, .ods as XML
 * packed by libzip, and .xls byte by byte as BIFF records inside a compound file. The three
 * writers take the same list of sheets, with rows and columns counted from 1, and turn each cell's
 * variant into the format's own kind of value. writeOds() goes through writeZip(), and writeXls()
 * through biffStream() and compoundFile(), whose results can also be had on their own. The .ods
 * writer walks the cells in a single pass and needs them sorted by row. Failures are thrown:
 * runtime_error for the file, logic_error for content a writer cannot express.
 */
#include "workbook/fixtures.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace pravec::workbook::test {

namespace {

// A serial counts days and its fraction is the time of day, so 45366.4375 has a time and 45366 has
// none.
bool hasTime(const Date& d) {
    return d.serial != std::floor(d.serial);
}

}  // namespace

void writeXlsx(const std::filesystem::path& file, const std::vector<WrittenSheet>& sheets,
               const XlsxOptions& options) {
    lxw_workbook_options opts{};
    // In this mode the library writes rows out as it goes and puts texts into the cells instead of
    // a shared table. The cells must then come in row order, since a row already written cannot be
    // reopened.
    opts.constant_memory = options.inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &opts);
    if (!book)
        throw std::runtime_error("cannot create " + file.string());
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm");
    int number = 0;
    for (const WrittenSheet& s : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.c_str());
        // Sheets count from 1 here, so a number that no sheet has leaves the library's own choice
        // of active sheet.
        if (++number == options.active)
            worksheet_activate(sheet);
        // Merges go before the cells because worksheet_merge_range() writes the top-left cell
        // itself; the cell's real value, written later, then replaces the empty text. The library
        // counts from 0, hence the subtractions.
        for (const Merge& m : s.merges) {
            worksheet_merge_range(sheet, static_cast<lxw_row_t>(m.firstRow - 1),
                                  static_cast<lxw_col_t>(m.firstColumn - 1),
                                  static_cast<lxw_row_t>(m.lastRow - 1),
                                  static_cast<lxw_col_t>(m.lastColumn - 1), "", nullptr);
        }
        for (const WrittenCell& c : s.cells) {
            const auto row = static_cast<lxw_row_t>(c.row - 1);
            const auto col = static_cast<lxw_col_t>(c.column - 1);
            if (const auto* n = std::get_if<double>(&c.value)) {
                worksheet_write_number(sheet, row, col, *n, nullptr);
            } else if (const auto* t = std::get_if<std::string>(&c.value)) {
                worksheet_write_string(sheet, row, col, t->c_str(), nullptr);
            } else if (const auto* f = std::get_if<Formula>(&c.value)) {
                // The result is stored next to the formula, since nothing calculates it here. Only
                // numbers and texts can be given; a boolean or an error throws.
                if (const auto* cached = std::get_if<double>(&f->cached)) {
                    worksheet_write_formula_num(sheet, row, col, f->formula.c_str(), nullptr,
                                                *cached);
                } else if (const auto* text = std::get_if<std::string>(&f->cached)) {
                    worksheet_write_formula_str(sheet, row, col, f->formula.c_str(), nullptr,
                                                text->c_str());
                } else {
                    throw std::logic_error("no such cached result in an .xlsx of libxlsxwriter");
                }
            } else if (const auto* d = std::get_if<Date>(&c.value)) {
                // In an .xlsx a date is a plain number, and only its format makes a reader take it
                // for one.
                worksheet_write_number(sheet, row, col, d->serial, hasTime(*d) ? dateTime : date);
            } else {
                worksheet_write_boolean(sheet, row, col, std::get<bool>(c.value), nullptr);
            }
        }
    }
    // Closing is what assembles the file, so a path that cannot be written may show up only here.
    // It also frees the workbook and its formats.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write " + file.string());
}

void writeZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& parts,
              const std::string& password, bool compressed) {
    int error = 0;
    // An existing file of this name is replaced, not added to.
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create " + file.string());
    for (const auto& [name, content] : parts) {
        // The final 0 leaves the buffer with the caller. libzip reads it only when the archive is
        // closed, so the contents must live until then; they do, because parts belongs to the
        // caller.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("cannot add " + name);
        if (!compressed)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        // Encryption is set entry by entry, and an empty password leaves the entries plain.
        if (!password.empty() && zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index),
                                                         ZIP_EM_AES_256, password.c_str()) != 0) {
            throw std::runtime_error("cannot encrypt " + name);
        }
    }
    // Compression, encryption and writing happen in this call, so their errors come from here.
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

namespace {

// Serves both element text and attributes in double quotes. ">" and the apostrophe may stand as
// they are in both places. Working character by character keeps the "&" of an entity just written
// from being escaped again.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string number(double n) {
    std::ostringstream text;
    // With 17 significant digits a double reads back exactly; 0.1 comes out as
    // 0.10000000000000001.
    text.precision(17);
    text << n;
    return text.str();
}

// The ISO text of a serial date, as an .ods keeps it.
std::string isoDate(double serial) {
    // Rounding to whole seconds first keeps a fraction such as 10:30 from coming out one second
    // short.
    const auto seconds = static_cast<long long>(std::llround(serial * 86400));
    // 25569 is the serial of 1970-01-01, and 719468 the days from 0000-03-01 to that date. Serial
    // 45366 becomes day 739265.
    long long days = seconds / 86400 - 25569 + 719468;  // from 0000-03-01
    // The calendar repeats every 400 years, or 146097 days. Day 739265 is in era 5, at day 8780 of
    // it, which is year 24 of the era and day 14 of that year.
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years are counted from March, so the leap day falls at the end and does not shift the other
    // months. Day 14 gives month 0, that is March, and day 15.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the year that began the March before, so they need one more.
    // The example ends as 24 + 2000 + 0, or 2024-03-15.
    const long long year = yoe + era * 400 + (month <= 2);
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", year, month, day);
    std::string out = text;
    // Midnight is written as a date alone. For 45366.4375 the remainder is 37800 seconds, written
    // as T10:30:00.
    if (const long long time = seconds % 86400; time != 0) {
        std::snprintf(text, sizeof text, "T%02lld:%02lld:%02lld", time / 3600, time / 60 % 60,
                      time % 60);
        out += text;
    }
    return out;
}

// A value stands twice, in the attributes for programs and in the paragraph as shown to the user.
// spans goes into the opening tag and is empty for a cell that begins no merge.
std::string odsCell(const WrittenCell& c, const std::string& spans) {
    const std::string open = "<table:table-cell" + spans;
    auto valued = [&](const std::string& attributes, const std::string& shown) {
        return open + attributes + "><text:p>" + xmlEscaped(shown) + "</text:p></table:table-cell>";
    };
    if (const auto* n = std::get_if<double>(&c.value))
        return valued(" office:value-type=\"float\" office:value=\"" + number(*n) + "\"",
                      number(*n));
    if (const auto* t = std::get_if<std::string>(&c.value))
        return valued(" office:value-type=\"string\"", *t);
    if (const auto* b = std::get_if<bool>(&c.value)) {
        return valued(std::string(" office:value-type=\"boolean\" office:boolean-value=\"") +
                          (*b ? "true" : "false") + "\"",
                      *b ? "VERDADEIRO" : "FALSO");
    }
    if (const auto* d = std::get_if<Date>(&c.value))
        return valued(
            " office:value-type=\"date\" office:date-value=\"" + isoDate(d->serial) + "\"",
            isoDate(d->serial));
    // The other kinds have returned by now; std::get would throw if a new kind were added to the
    // variant without a branch above.
    const Formula& f = std::get<Formula>(c.value);
    const std::string formula = " table:formula=\"of:" + xmlEscaped(f.formula) + "\"";
    if (const auto* n = std::get_if<double>(&f.cached)) {
        return valued(formula + " office:value-type=\"float\" office:value=\"" + number(*n) + "\"",
                      number(*n));
    }
    if (const auto* t = std::get_if<std::string>(&f.cached))
        return valued(formula + " office:value-type=\"string\" office:string-value=\"" +
                          xmlEscaped(*t) + "\"",
                      *t);
    if (const auto* b = std::get_if<bool>(&f.cached)) {
        return valued(formula + " office:value-type=\"boolean\" office:boolean-value=\"" +
                          (*b ? "true" : "false") + "\"",
                      *b ? "VERDADEIRO" : "FALSO");
    }
    // As LibreOffice writes a formula that gave an error.
    const std::string& code = std::get<ErrorValue>(f.cached).code;
    // The string value is empty, so the error's code is found only in the shown paragraph.
    return valued(formula +
                      " office:value-type=\"string\" office:string-value=\"\" "
                      "calcext:value-type=\"error\"",
                  code);
}

}  // namespace

void writeOds(const std::filesystem::path& file, const std::vector<WrittenSheet>& sheets) {
    std::string tables;
    for (const WrittenSheet& s : sheets) {
        tables += "<table:table table:name=\"" + xmlEscaped(s.name) + "\">";
        int row = 1;
        // i runs on across the rows, so each cell is visited once. A cell whose row is lower than
        // that of the one before it would stop i there, and everything after it would be left out.
        std::size_t i = 0;
        // The last cell decides how many rows are written; a merge reaching further down is cut
        // off there.
        const int lastRow = s.cells.empty() ? 0 : s.cells.back().row;
        for (; row <= lastRow; ++row) {
            // The row's cells and the cells merges cover, by column.
            std::map<int, std::string> cells;
            // For a merge of rows 1 to 2 and columns 1 to 2, row 1 gets a covered cell in column 2
            // and row 2 gets them in columns 1 and 2. The top-left place is left to the cell
            // itself.
            for (const Merge& m : s.merges) {
                for (int r = m.firstRow; r <= m.lastRow; ++r) {
                    for (int c = m.firstColumn; c <= m.lastColumn && r == row; ++c) {
                        if (r != m.firstRow || c != m.firstColumn)
                            cells[c] = "<table:covered-table-cell/>";
                    }
                }
            }
            for (; i < s.cells.size() && s.cells[i].row == row; ++i) {
                const WrittenCell& c = s.cells[i];
                std::string spans;
                for (const Merge& m : s.merges) {
                    if (m.firstRow == row && m.firstColumn == c.column) {
                        spans = " table:number-columns-spanned=\"" +
                                std::to_string(m.lastColumn - m.firstColumn + 1) +
                                "\" table:number-rows-spanned=\"" +
                                std::to_string(m.lastRow - m.firstRow + 1) + "\"";
                    }
                }
                // Written after the covered cells, so a cell listed inside a merge replaces the
                // covered one at its place.
                cells[c.column] = odsCell(c, spans);
            }
            // A row without cells still gets its element, which keeps the rows below at their
            // numbers.
            tables += "<table:table-row>";
            int column = 1;
            for (const auto& [c, xml] : cells) {
                // A gap becomes one repeated empty cell: with cells in columns 1 and 4, column is
                // 2 when 4 comes up, so the count is 2.
                if (c > column) {
                    tables += "<table:table-cell table:number-columns-repeated=\"" +
                              std::to_string(c - column) + "\"/>";
                }
                tables += xml;
                column = c + 1;
            }
            tables += "</table:table-row>";
        }
        // Ends the sheet with empty rows given only as counts. A reader that expanded them would
        // make more than a billion cells, so it has to skip empty repeats.
        tables +=
            "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
            "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>";
    }
    // The mimetype entry comes first, where the OpenDocument package format wants it; writeZip()
    // keeps the order of the list.
    writeZip(file,
             {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
              {"content.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:"
               "1.0\"><office:body><office:spreadsheet>" +
                   tables + "</office:spreadsheet></office:body></office:document-content>"}});
}

namespace {

// The low byte goes first whatever the machine's own order: 0x0809 is written as 09 08.
void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// memcpy gives the bits of the double without breaking the aliasing rules; the low half is written
// first, as in put32().
void putDouble(std::string& out, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    put32(out, static_cast<std::uint32_t>(bits));
    put32(out, static_cast<std::uint32_t>(bits >> 32));
}
// A record is its type, the length of its data and the data. Nothing is split here, so the caller
// keeps the data within the format's limit, as sharedStrings() does.
void record(std::string& out, unsigned type, const std::string& data) {
    put16(out, type);
    put16(out, static_cast<unsigned>(data.size()));
    out += data;
}

// The characters of a UTF-8 text.
std::u32string codePoints(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The first byte gives the length of the sequence. The text must be well-formed UTF-8: the
        // bytes that follow are taken without a check.
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the payload of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For "ç", C3 A7, that is 3, then 3 << 6 | 0x27 = 0xE7.
        char32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k)
            code = code << 6 |
                   (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += code;
        i += static_cast<std::size_t>(length);
    }
    return out;
}
std::u16string utf16(const std::string& utf8) {
    std::u16string out;
    for (char32_t c : codePoints(utf8)) {
        // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, whose upper
        // part gives D83D and lower ten bits DE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}
// A text in Windows-1252 (the tests' texts are Latin-1).
std::string latin1(const std::string& utf8) {
    std::string out;
    // One byte per character, so a character from U+0100 on cannot be kept and becomes "?".
    for (char32_t c : codePoints(utf8))
        out += static_cast<char>(c < 0x100 ? c : '?');
    return out;
}

// The most data one BIFF8 record may hold; a longer string table goes on in further records.
constexpr std::size_t kLongestRecord = 8224;

// Builds the workbook stream of an .xls: the global records, then one substream per sheet. An
// object is good for one stream() call, because sheet() adds to strings_ and nothing empties it.
class BiffWriter {
  public:
    explicit BiffWriter(Biff version) : biff8_(version == Biff::Biff8) {}

    std::string stream(const std::vector<WrittenSheet>& sheets) {
        // The sheets are built before the globals although they follow them in the file: building
        // them fills strings_, which the globals must contain, and gives the offset of each sheet.
        std::string sheetStreams;
        std::vector<std::size_t> offsets;
        for (const WrittenSheet& s : sheets) {
            offsets.push_back(sheetStreams.size());
            sheetStreams += sheet(s);
        }
        std::string globals;
        record(globals, 0x0809, bof(0x0005));
        std::string data;
        put16(data, biff8_ ? 1200 : 1252);
        record(globals, 0x0042, data);
        data.clear();
        put16(data, 0);
        record(globals, 0x0022, data);
        // The numbers 164 and 165 are the ones the styles below refer to, so the two places change
        // together.
        record(globals, 0x041E, format(164, "dd/mm/yyyy"));
        record(globals, 0x041E, format(165, "dd/mm/yyyy hh:mm"));
        // Styles 0 to 2: general, date, date and time.
        for (unsigned f : {0u, 164u, 165u}) {
            // A style is known by its position among these records, and sheet() relies on it when
            // it passes 0, 1 or 2. The bytes after the format number stay zero, up to the length
            // each version expects.
            data.assign(2, '\0');
            put16(data, f);
            data.resize(biff8_ ? 20 : 16, '\0');
            record(globals, 0x00E0, data);
        }
        std::vector<std::size_t> places;
        for (const WrittenSheet& s : sheets) {
            // Remembers where the sheet's offset will go: 4 skips the type and length of the
            // record about to be added, and the four zero bytes after them hold the place.
            places.push_back(globals.size() + 4);
            data.assign(4, '\0');
            data += '\0';  // visible
            data += '\0';  // worksheet
            data += shortText(s.name);
            record(globals, 0x0085, data);
        }
        if (biff8_)
            sharedStrings(globals);
        record(globals, 0x000A, "");
        // A sheet's offset counts from the start of the stream, so it is known only now that the
        // globals have their full size. With 600 bytes of globals, a sheet at 200 in sheetStreams
        // starts at 800. Four bytes replace four, so the other places stay right.
        for (std::size_t i = 0; i < places.size(); ++i) {
            std::string offset;
            put32(offset, static_cast<std::uint32_t>(globals.size() + offsets[i]));
            globals.replace(places[i], 4, offset);
        }
        return globals + sheetStreams;
    }

  private:
    std::string bof(unsigned kind) const {
        std::string data;
        put16(data, biff8_ ? 0x0600 : 0x0500);
        put16(data, kind);
        put16(data, 0x0DBB);
        put16(data, 0x07CC);
        if (biff8_)
            data.append(8, '\0');
        return data;
    }

    // A text after a count of one byte (sheet names) or two (cells, formats, STRING).
    std::string shortText(const std::string& utf8) const {
        std::string out;
        if (!biff8_) {
            const std::string bytes = latin1(utf8);
            out += static_cast<char>(bytes.size());
            return out + bytes;
        }
        // The count is in UTF-16 units, not bytes, and the byte 1 after it says that each unit
        // takes two bytes. One byte of count allows up to 255 units.
        const std::u16string chars = utf16(utf8);
        out += static_cast<char>(chars.size());
        out += '\x01';
        for (char16_t c : chars)
            put16(out, c);
        return out;
    }
    std::string text(const std::string& utf8) const {
        std::string out;
        if (!biff8_) {
            const std::string bytes = latin1(utf8);
            put16(out, static_cast<unsigned>(bytes.size()));
            return out + bytes;
        }
        const std::u16string chars = utf16(utf8);
        put16(out, static_cast<unsigned>(chars.size()));
        out += '\x01';
        for (char16_t c : chars)
            put16(out, c);
        return out;
    }
    std::string format(unsigned id, const std::string& code) const {
        std::string data;
        put16(data, id);
        // The count before a format's text is two bytes in BIFF8 and one in the older version.
        return data + (biff8_ ? text(code) : shortText(code));
    }

    // The SST and its CONTINUE records. A text whose characters do not fit goes on in the next
    // record after a byte of options; texts of Latin-1 characters are kept in 8 bits.
    void sharedStrings(std::string& out) const {
        std::vector<std::string> records(1);
        // The total and the number of different texts are equal, because sheet() adds one entry
        // for each text cell even when the text repeats.
        put32(records[0], static_cast<std::uint32_t>(strings_.size()));
        put32(records[0], static_cast<std::uint32_t>(strings_.size()));
        for (const std::string& s : strings_) {
            const std::u16string chars = utf16(s);
            bool narrow = true;
            for (char16_t c : chars)
                narrow = narrow && c < 0x100;
            const std::size_t width = narrow ? 1 : 2;
            // A text's count and options byte take 3 bytes and are not split, and one character
            // has to fit behind them. A record started here begins directly with the text's head.
            // No record grows past the limit, so the subtraction cannot wrap.
            if (kLongestRecord - records.back().size() < 3 + width)
                records.emplace_back();
            put16(records.back(), static_cast<unsigned>(chars.size()));
            records.back() += narrow ? '\0' : '\x01';
            for (char16_t c : chars) {
                // A two-byte character is not split either: at 8223 bytes the one left is not
                // used. Only a record that begins in the middle of a text repeats the options
                // byte.
                if (kLongestRecord - records.back().size() < width) {
                    records.emplace_back();
                    records.back() += narrow ? '\0' : '\x01';
                }
                if (narrow)
                    records.back() += static_cast<char>(c);
                else
                    put16(records.back(), c);
            }
        }
        record(out, 0x00FC, records[0]);
        // The continuations follow their table directly, since a reader joins them to the record
        // before.
        for (std::size_t i = 1; i < records.size(); ++i)
            record(out, 0x003C, records[i]);
    }

    // The start shared by the cell records: row and column counted from 0, then the position of
    // the style.
    std::string cellHead(const WrittenCell& c, unsigned style) const {
        std::string data;
        put16(data, static_cast<unsigned>(c.row - 1));
        put16(data, static_cast<unsigned>(c.column - 1));
        put16(data, style);
        return data;
    }

    static unsigned errorCode(const std::string& code) {
        const std::pair<const char*, unsigned> codes[] = {
            {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
            {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A}};
        for (const auto& [name, value] : codes) {
            if (code == name)
                return value;
        }
        // An error text outside the table throws, so a misspelt code in a test is noticed.
        throw std::logic_error("no error " + code);
    }

    void number(std::string& out, const WrittenCell& c, double n, unsigned style) const {
        std::string data = cellHead(c, style);
        const double cents = n * 100;
        // Whole numbers are packed into four bytes with 2 in the low bits: 3 becomes 3 * 4 | 2 =
        // 14. The limit of 2^29 keeps the product by 4 within a signed 32-bit integer.
        if (n == std::floor(n) && std::fabs(n) < (1 << 29)) {
            put32(data, static_cast<std::uint32_t>(static_cast<std::int32_t>(n) * 4) | 2);
            record(out, 0x027E, data);
        } else if (cents == std::floor(cents) && std::fabs(cents) < (1 << 29)) {
            put32(data, static_cast<std::uint32_t>(static_cast<std::int32_t>(cents) * 4) | 3);
            record(out, 0x027E, data);
        } else {
            putDouble(data, n);
            record(out, 0x0203, data);
        }
    }

    std::string sheet(const WrittenSheet& s) {
        std::string out;
        record(out, 0x0809, bof(0x0010));
        for (const WrittenCell& c : s.cells) {
            if (const auto* n = std::get_if<double>(&c.value)) {
                number(out, c, *n, 0);
            } else if (const auto* d = std::get_if<Date>(&c.value)) {
                number(out, c, d->serial, hasTime(*d) ? 2 : 1);
            } else if (const auto* t = std::get_if<std::string>(&c.value)) {
                std::string data = cellHead(c, 0);
                // The cell holds the position its text is about to get, so the size is read before
                // push_back(): the first text is number 0. The older version has no shared table
                // and keeps the text in the cell's record.
                if (biff8_) {
                    put32(data, static_cast<std::uint32_t>(strings_.size()));
                    strings_.push_back(*t);
                    record(out, 0x00FD, data);
                } else {
                    record(out, 0x0204, data + text(*t));
                }
            } else if (const auto* b = std::get_if<bool>(&c.value)) {
                std::string data = cellHead(c, 0);
                data += static_cast<char>(*b);
                data += '\0';
                record(out, 0x0205, data);
            } else {
                formula(out, c, std::get<Formula>(c.value));
            }
        }
        // Merges are written for BIFF8 alone. The order is first row, last row, first column, last
        // column, not corner by corner as in the .xlsx call.
        if (biff8_ && !s.merges.empty()) {
            std::string data;
            put16(data, static_cast<unsigned>(s.merges.size()));
            for (const Merge& m : s.merges) {
                put16(data, static_cast<unsigned>(m.firstRow - 1));
                put16(data, static_cast<unsigned>(m.lastRow - 1));
                put16(data, static_cast<unsigned>(m.firstColumn - 1));
                put16(data, static_cast<unsigned>(m.lastColumn - 1));
            }
            record(out, 0x00E5, data);
        }
        record(out, 0x000A, "");
        return out;
    }

    // A FORMULA record with its cached result (and a STRING record for a text) and an empty
    // expression: the reader takes the result, as the program that saved the file calculated it.
    // A text's formula is shared with the cells below, as LibreOffice writes one copied down a
    // column: the SHRFMLA record of the range comes between the FORMULA and its STRING.
    void formula(std::string& out, const WrittenCell& c, const Formula& f) const {
        std::string data = cellHead(c, 0);
        const auto* text = std::get_if<std::string>(&f.cached);
        if (const auto* n = std::get_if<double>(&f.cached)) {
            putDouble(data, *n);
        } else {
            std::string result(8, '\0');
            // FF FF in the top bytes marks a result that is no number; as a double it would be a
            // NaN. The first byte then tells the kind: 1 for a boolean, 2 for an error, and 0,
            // left as it is, for a text that follows in its own record.
            result[6] = result[7] = '\xFF';
            if (const auto* b = std::get_if<bool>(&f.cached)) {
                result[0] = 1;
                result[2] = static_cast<char>(*b);
            } else if (const auto* e = std::get_if<ErrorValue>(&f.cached)) {
                result[0] = 2;
                result[2] = static_cast<char>(errorCode(e->code));
            }
            data += result;
        }
        put16(data, 0);
        put32(data, 0);
        put16(data, 0);
        record(out, 0x0006, data);
        if (text) {
            std::string shared;
            put16(shared, static_cast<unsigned>(c.row - 1));
            // The range is ten rows long: for a cell in row 5 it runs from 4 to 13 counted from 0,
            // which agrees with the count of ten below. Columns take a single byte here.
            put16(shared, static_cast<unsigned>(c.row + 8));
            shared += static_cast<char>(c.column - 1);
            shared += static_cast<char>(c.column - 1);
            shared += '\0';
            shared += '\x0A';  // the cells that share it
            put16(shared, 0);  // its expression's bytes
            record(out, 0x04BC, shared);
            record(out, 0x0207, this->text(*text));
        }
    }

    bool biff8_;
    // The texts of BIFF8 cells in the order written; a cell refers to its text by the position in
    // this list.
    std::vector<std::string> strings_;
};

}  // namespace

// Wraps one stream in a compound file of 512-byte sectors: the header, the allocation table, one
// directory sector, then the stream. Sector 0 is the one after the header, so the table takes
// sectors 0 to fatSectors - 1 and the directory is sector fatSectors.
std::string compoundFile(const std::u16string& name, const std::string& content) {
    constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD;
    // Streams below 4 096 bytes would live in the small-stream container: this one is padded.
    std::string stream = content;
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    const auto sectors = static_cast<std::uint32_t>((stream.size() + 511) / 512);
    // A table sector holds 128 entries and must also describe the table and the directory. 8
    // stream sectors need 1 + 1 + 8 = 10 entries, so one sector is enough; 127 need 129, so it
    // takes two.
    std::uint32_t fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + sectors)
        ++fatSectors;
    // The header has room for 109 table sectors; a larger file would need a further list that is
    // not written here.
    if (fatSectors > 109)
        throw std::logic_error("stream too large for a test workbook");
    std::string out("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');
    put16(out, 0x003E);
    put16(out, 3);
    put16(out, 0xFFFE);
    // Sector sizes as powers of two: 2^9 is the 512 used all through this function.
    put16(out, 9);
    put16(out, 6);
    out.append(6, '\0');
    put32(out, 0);
    put32(out, fatSectors);
    put32(out, fatSectors);  // the directory follows the table
    put32(out, 0);
    put32(out, 4096);
    put32(out, kEnd);
    put32(out, 0);
    put32(out, kEnd);
    put32(out, 0);
    // The fields so far take 76 bytes; these 109 entries of 4 bytes bring the header to exactly
    // 512.
    for (std::uint32_t i = 0; i < 109; ++i)
        put32(out, i < fatSectors ? i : kFree);

    // Entry k names the sector that follows sector k. With one table sector the stream starts at
    // 2, so entry 2 holds 3 and so on until the last, which holds the end mark. The order of the
    // pushes must match the order of the sectors.
    std::string fat;
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        put32(fat, kFat);
    put32(fat, kEnd);
    const std::uint32_t first = fatSectors + 1;
    for (std::uint32_t i = 0; i < sectors; ++i)
        put32(fat, i + 1 < sectors ? first + i + 1 : kEnd);
    // Four bytes of FF are kFree, so the rest of the last table sector reads as unused.
    fat.resize(std::size_t(fatSectors) * 512, '\xFF');
    out += fat;

    // An entry is 128 bytes long: 64 for the name, 16 up to the child, 36 zeros and 12 for the
    // start and size. The four below fill the directory sector exactly.
    auto entry = [](const std::u16string& entryName, unsigned type, std::uint32_t child,
                    std::uint32_t start, std::uint32_t size) {
        std::string e;
        for (char16_t c : entryName)
            put16(e, c);
        e.resize(64, '\0');
        // The length is in bytes and includes the closing zero: "Book" gives (4 + 1) * 2 = 10. The
        // name field holds 31 characters and that zero.
        put16(e, entryName.empty() ? 0 : static_cast<unsigned>(entryName.size() + 1) * 2);
        e += static_cast<char>(type);
        e += '\x01';
        put32(e, kFree);
        put32(e, kFree);
        put32(e, child);
        e.append(36, '\0');
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // The child 1 is the position of the stream's entry, which comes next; this is how a reader
    // finds it from the root.
    out += entry(u"Root Entry", 5, 1, kEnd, 0);
    out += entry(name, 2, kFree, first, static_cast<std::uint32_t>(stream.size()));
    out += entry(u"", 0, kFree, 0, 0);
    out += entry(u"", 0, kFree, 0, 0);
    // Padded to whole sectors only after its entry has been written, so the size recorded there
    // leaves this padding out.
    stream.resize(std::size_t(sectors) * 512, '\0');
    return out + stream;
}

std::string biffStream(const std::vector<WrittenSheet>& sheets, Biff version) {
    // A new writer for each call, so its list of texts starts empty.
    return BiffWriter(version).stream(sheets);
}

void writeXls(const std::filesystem::path& file, const std::vector<WrittenSheet>& sheets,
              Biff version) {
    // Readers look the stream up by name: "Workbook" for BIFF8, "Book" for the older version.
    const std::string content =
        compoundFile(version == Biff::Biff8 ? u"Workbook" : u"Book", biffStream(sheets, version));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // One check covers both steps, because a stream that failed to open stays failed through the
    // write.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace pravec::workbook::test
