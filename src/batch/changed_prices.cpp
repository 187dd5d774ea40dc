#include "batch/changed_prices.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/error.h"
#include "pricing/decimal.h"
#include "saving/price_rows.h"
#include "saving/product_prices.h"

namespace pravec::batch {

namespace {

using F = ListField;

// The titles of the columns, in order: code, name, table, then each price before and after, the
// cash price's change beside it.
constexpr const char* kPriceNames[] = {"À vista",  "30 dias",  "30/60 dias",
                                       "30/60/90", "Balcão I", "Balcão II"};
constexpr const char* kChangeTitle = "Dif. % à vista";

std::vector<std::string> titles() {
    std::vector<std::string> t{"Código", "Produto", "Tabela"};
    for (std::size_t i = 0; i < 6; ++i) {
        t.push_back(std::string(kPriceNames[i]) + " anterior");
        t.push_back(std::string(kPriceNames[i]) + " novo");
        if (i == 0)
            t.push_back(kChangeTitle);
    }
    return t;
}

long cents(double v) {
    return std::lround(v * 100);
}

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

void writeCsv(const std::vector<const PriceChange*>& rows, FileHandle& out,
              const std::filesystem::path& file) {
    std::string text = "\xEF\xBB\xBF";
    std::string line;
    for (const std::string& t : titles())
        line += (line.empty() ? "" : ";") + csvText(t);
    text += line + "\r\n";
    for (const PriceChange* r : rows) {
        line = std::to_string(r->code) + ";" + csvText(r->name) + ";" + csvText(r->table);
        for (std::size_t i = 0; i < 6; ++i) {
            line += ";" + decimalComma(r->before[i]) + ";" + decimalComma(r->after[i]);
            if (i == 0) {
                const auto change = r->cashChangePercent();
                line += ";" + (change ? decimalComma(*change) : std::string());
            }
        }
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
void writeXlsx(const std::vector<const PriceChange*>& rows, FileHandle& out,
               const std::filesystem::path& file) {
    const PrivateFolder folder;
    const std::filesystem::path written = folder.path() / "lista.xlsx";
    lxw_workbook* book = workbook_new(written.string().c_str());
    if (!book)
        throw Error("Não foi possível criar o arquivo " + file.string() + ".");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Alterações");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    const std::vector<std::string> head = titles();
    for (std::size_t c = 0; c < head.size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), head[c].c_str(), bold);
    worksheet_set_column(sheet, 1, 1, 45, nullptr);
    worksheet_set_column(sheet, 3, static_cast<lxw_col_t>(head.size() - 1), 14, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_row_t row = 1;
    for (const PriceChange* r : rows) {
        lxw_col_t col = 0;
        worksheet_write_number(sheet, row, col++, r->code, nullptr);
        worksheet_write_string(sheet, row, col++, r->name.c_str(), nullptr);
        worksheet_write_string(sheet, row, col++, r->table.c_str(), nullptr);
        for (std::size_t i = 0; i < 6; ++i) {
            worksheet_write_number(sheet, row, col++, r->before[i], money);
            worksheet_write_number(sheet, row, col++, r->after[i], money);
            if (i == 0) {
                if (const auto change = r->cashChangePercent())
                    worksheet_write_number(sheet, row, col, *change, money);
                ++col;
            }
        }
        ++row;
    }
    if (const lxw_error e = workbook_close(book); e != LXW_NO_ERROR)
        throw Error("Não foi possível gravar o arquivo " + file.string() + ": " + lxw_strerror(e));
    std::ifstream in(written, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof())
        cannotWrite(file, EIO);
    writeAll(out.get(), bytes, file);
}

bool isCsv(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".csv";
}

}  // namespace

bool PriceChange::changed() const {
    for (std::size_t i = 0; i < 6; ++i)
        if (cents(before[i]) != cents(after[i]))
            return true;
    return false;
}

std::optional<double> PriceChange::cashChangePercent() const {
    if (cents(before[0]) == 0)
        return std::nullopt;
    const double percent = (after[0] - before[0]) * 100 / before[0];
    return pricing::Decimal::fromDouble(percent).rounded(2).toDouble();
}

std::vector<PriceChange> PricesAfterRun(data::Database& database,
                                        const std::vector<ListRecord>& rows,
                                        const std::string& store) {
    std::vector<PriceChange> out;
    data::Transaction t(database.AIBZEPH);
    t.start(data::TransactionAccess::ReadOnly);
    data::Query q(database.AIBZEPH, t);
    for (const ListRecord& r : rows) {
        if (r.text(F::Empresa) != store)
            continue;
        const int code = r.integer(F::Codigo);
        const std::optional<saving::ProductPrices> now = saving::ReadProductPrices(q, code);
        if (!now)
            continue;
        PriceChange& c = out.emplace_back();
        c.code = code;
        c.name = r.text(F::Produto);
        const saving::PriceTable* table = saving::TableOfCode(code);
        c.table = table ? std::string(table->displayName) : std::string();
        for (int i = 1; i <= 6; ++i)
            c.before[static_cast<std::size_t>(i - 1)] = r.number(Preco(i));
        c.after = now->prices;
    }
    t.commit();
    return out;
}

int SaveChangedPrices(const std::vector<PriceChange>& rows, const std::filesystem::path& path) {
    std::vector<const PriceChange*> changed;
    for (const PriceChange& r : rows)
        if (r.changed())
            changed.push_back(&r);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw Error("Não foi possível gravar o arquivo " + path.string() + ": a pasta " +
                    folder.string() + " não existe.");
    std::filesystem::path part = path;
    part += ".parcial";
    FileHandle out = createPart(part);
    try {
        if (isCsv(path))
            writeCsv(changed, out, part);
        else
            writeXlsx(changed, out, part);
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
    return static_cast<int>(changed.size());
}

std::string ChangedPricesFileName(const platform::DateTime& when) {
    char name[48];
    std::snprintf(name, sizeof name, "Alteracoes_%04d%02d%02d_%02d%02d.xlsx", when.date.year,
                  when.date.month, when.date.day, when.hour, when.minute);
    return name;
}

std::optional<std::filesystem::path> ListaDeAlteracoes(toolkit::Dialogs& dialogs,
                                                       data::Database& database,
                                                       const std::vector<ListRecord>& rows,
                                                       const std::string& store,
                                                       const std::filesystem::path& folder) {
    return ListaDeAlteracoes(dialogs, PricesAfterRun(database, rows, store), folder);
}

std::optional<std::filesystem::path> ListaDeAlteracoes(toolkit::Dialogs& dialogs,
                                                       const std::vector<PriceChange>& changes,
                                                       const std::filesystem::path& folder) {
    if (std::none_of(changes.begin(), changes.end(),
                     [](const PriceChange& c) { return c.changed(); })) {
        dialogs.information("Nenhum preço da lista foi alterado: não há lista de alterações.");
        return std::nullopt;
    }
    auto name =
        dialogs.inputBox("Lista de alterações", "Nome do arquivo (.xlsx, ou .csv para texto)",
                         ChangedPricesFileName(platform::now()));
    if (!name)
        return std::nullopt;
    if (name->empty() || name->find_first_of("/\\") != std::string::npos) {
        dialogs.error("O nome \"" + *name +
                      "\" não serve: digite só o nome do arquivo, sem pastas.\r"
                      "A lista de alterações não foi salva.");
        return std::nullopt;
    }
    std::filesystem::path file = folder / *name;
    if (!isCsv(file) && file.extension() != ".xlsx")
        file += ".xlsx";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw Error("Não foi possível criar a pasta " + folder.string() + ": " + ec.message());
    const int count = SaveChangedPrices(changes, file);
    dialogs.information("Lista de alterações salva em " + file.string() + " (" +
                        std::to_string(count) + (count == 1 ? " produto)." : " produtos)."));
    return file;
}

}  // namespace pravec::batch
