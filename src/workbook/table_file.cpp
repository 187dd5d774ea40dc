#include "workbook/table_file.h"

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/error.h"
#include "pricing/decimal.h"

namespace pravec::workbook {

namespace {

// A number with two decimals and a decimal comma, no thousands points ("-1234,50").
std::string decimalComma(double v) {
    const pricing::Decimal d = pricing::Decimal::fromDouble(v).rounded(2) + pricing::Decimal(0, 2);
    const auto units = static_cast<long long>(d.units());
    const unsigned long long whole = static_cast<unsigned long long>(units < 0 ? -units : units);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu,%02llu", units < 0 ? "-" : "", whole / 100,
                  whole % 100);
    return text;
}

// A text field of the .csv.
std::string csvText(std::string text) {
    // A spreadsheet program skips a leading tab or carriage return and takes what follows as a
    // formula.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        text.insert(text.begin(), '\'');
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string csvCell(const TableCell& cell) {
    switch (cell.kind) {
        case TableCell::Kind::Text:
            return csvText(cell.text);
        case TableCell::Kind::Integer:
            return std::to_string(std::llround(cell.number));
        case TableCell::Kind::Money:
            return decimalComma(cell.number);
        case TableCell::Kind::Empty:
            break;
    }
    return {};
}

// An open file of our own, closed when it goes.
class FileHandle {
  public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    // Closes the file; false when its last writes failed.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

[[noreturn]] void cannotWrite(const std::filesystem::path& file, int error) {
    throw Error("Não foi possível gravar o arquivo " + file.string() + ": " + std::strerror(error) +
                ".");
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            cannotWrite(file, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The file beside `path` that is written first. A name left there by a write that was cut short
// is removed (a link is removed, never followed); the file is then created anew, never through a
// link nor over a file someone put there in between.
FileHandle createPart(const std::filesystem::path& part) {
    if (::unlink(part.c_str()) != 0 && errno != ENOENT)
        cannotWrite(part, errno);
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        cannotWrite(part, errno);
    return FileHandle(fd);
}

void writeCsv(const Table& table, FileHandle& out, const std::filesystem::path& file) {
    std::string text = "\xEF\xBB\xBF";
    std::string line;
    for (const std::string& t : table.titles)
        line += (line.empty() ? "" : ";") + csvText(t);
    text += line + "\r\n";
    for (const auto& row : table.rows) {
        line.clear();
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? ";" : "") + csvCell(row[c]);
        text += line + "\r\n";
    }
    writeAll(out.get(), text, file);
}

// A folder of the system's temporary folder that only this user can enter, removed with what it
// holds when it goes.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "pravec-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            throw Error(std::string("Não foi possível criar uma pasta temporária: ") +
                        std::strerror(errno) + ".");
        path_ = name;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// libxlsxwriter writes a workbook only by its name: it is written in a private folder and copied
// into the file of our own.
void writeXlsx(const Table& table, FileHandle& out, const std::filesystem::path& file) {
    const PrivateFolder folder;
    const std::filesystem::path written = folder.path() / "tabela.xlsx";
    lxw_workbook* book = workbook_new(written.string().c_str());
    if (!book)
        throw Error("Não foi possível criar o arquivo " + file.string() + ".");
    lxw_worksheet* sheet = workbook_add_worksheet(book, table.sheetName.c_str());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    for (std::size_t c = 0; c < table.titles.size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.titles[c].c_str(), bold);
    for (const Table::Width& w : table.widths)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(w.first), static_cast<lxw_col_t>(w.last),
                             w.characters, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_row_t r = 1;
    for (const auto& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const TableCell& cell = row[c];
            const auto col = static_cast<lxw_col_t>(c);
            if (cell.kind == TableCell::Kind::Text)
                worksheet_write_string(sheet, r, col, cell.text.c_str(), nullptr);
            else if (cell.kind != TableCell::Kind::Empty)
                worksheet_write_number(sheet, r, col, cell.number,
                                       cell.kind == TableCell::Kind::Money ? money : nullptr);
        }
        ++r;
    }
    if (const lxw_error e = workbook_close(book); e != LXW_NO_ERROR)
        throw Error("Não foi possível gravar o arquivo " + file.string() + ": " + lxw_strerror(e));
    std::ifstream in(written, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof())
        cannotWrite(file, EIO);
    writeAll(out.get(), bytes, file);
}

}  // namespace

bool IsCsvPath(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".csv";
}

void WriteTable(const Table& table, const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw Error("Não foi possível gravar o arquivo " + path.string() + ": a pasta " +
                    folder.string() + " não existe.");
    std::filesystem::path part = path;
    part += ".parcial";
    FileHandle out = createPart(part);
    try {
        if (IsCsvPath(path))
            writeCsv(table, out, part);
        else
            writeXlsx(table, out, part);
        if (::fsync(out.get()) != 0 || !out.close())
            cannotWrite(part, errno);
        // A link at `path` is replaced, not followed.
        std::filesystem::rename(part, path);
    } catch (const std::filesystem::filesystem_error& e) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw Error("Não foi possível gravar o arquivo " + path.string() + ": " +
                    e.code().message() + ".");
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw;
    }
}

}  // namespace pravec::workbook
