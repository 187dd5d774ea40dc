#include "workbook/fixtures.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <stdexcept>

namespace pravec::workbook::test {

void writeXlsx(const std::filesystem::path& file, const std::vector<WrittenSheet>& sheets,
               const XlsxOptions& options) {
    lxw_workbook_options opts{};
    opts.constant_memory = options.inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &opts);
    if (!book)
        throw std::runtime_error("cannot create " + file.string());
    int number = 0;
    for (const WrittenSheet& s : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.c_str());
        if (++number == options.active)
            worksheet_activate(sheet);
        for (const WrittenCell& c : s.cells) {
            const auto row = static_cast<lxw_row_t>(c.row - 1);
            const auto col = static_cast<lxw_col_t>(c.column - 1);
            if (const auto* n = std::get_if<double>(&c.value)) {
                worksheet_write_number(sheet, row, col, *n, nullptr);
            } else if (const auto* t = std::get_if<std::string>(&c.value)) {
                worksheet_write_string(sheet, row, col, t->c_str(), nullptr);
            } else if (const auto* f = std::get_if<Formula>(&c.value)) {
                worksheet_write_formula_num(sheet, row, col, f->formula.c_str(), nullptr,
                                            f->cached);
            } else {
                worksheet_write_boolean(sheet, row, col, std::get<bool>(c.value), nullptr);
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write " + file.string());
}

void writeZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& parts,
              const std::string& password) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create " + file.string());
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("cannot add " + name);
        if (!password.empty() && zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index),
                                                         ZIP_EM_AES_256, password.c_str()) != 0) {
            throw std::runtime_error("cannot encrypt " + name);
        }
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace pravec::workbook::test
