#include "workbook/zip_archive.h"

#include <zip.h>

#include "workbook/sheet_data.h"

namespace pravec::workbook {

namespace {

// The parts of a workbook are a few megabytes at most; a part that claims more is no workbook's.
constexpr zip_uint64_t kLargestPart = zip_uint64_t(1) << 29;

std::string describe(zip_error_t& error) {
    switch (zip_error_code_zip(&error)) {
        // The file starts as a zip archive does: one that libzip cannot take as one is cut short or
        // damaged.
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_EOF:
        case ZIP_ER_COMPRESSED_DATA:
            return "está danificado (incompleto ou corrompido).";
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            return "está protegido por senha: salve-o sem senha para importá-lo.";
        case ZIP_ER_COMPNOTSUPP:
            return "usa uma compressão que o programa não lê: salve-o de novo na planilha.";
        default:
            return std::string("não pode ser lido (zip: ") + zip_error_strerror(&error) + ").";
    }
}

}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& file) : file_(file) {
    int code = 0;
    archive_ = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string what = describe(error);
        zip_error_fini(&error);
        fail(file_, what);
    }
}

ZipArchive::~ZipArchive() {
    zip_discard(archive_);
}

std::optional<std::string> ZipArchive::read(std::string_view name) const {
    const std::string wanted(name);
    const zip_int64_t index = zip_name_locate(archive_, wanted.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    const auto at = static_cast<zip_uint64_t>(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, at, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        fail(file_, "está danificado (a parte \"" + wanted + "\" não pode ser lida).");
    if (stat.size > kLargestPart)
        fail(file_, "está danificado (a parte \"" + wanted + "\" é grande demais).");
    zip_file_t* part = zip_fopen_index(archive_, at, 0);
    if (!part)
        fail(file_, describe(*zip_get_error(archive_)));
    std::string content(static_cast<std::size_t>(stat.size), '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const zip_int64_t n = zip_fread(part, content.data() + got, content.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Reading to the end checks the part's CRC.
    char extra;
    if (got != content.size() || zip_fread(part, &extra, 1) != 0) {
        zip_error_t* error = zip_file_get_error(part);
        const std::string what = zip_error_code_zip(error) != ZIP_ER_OK
                                     ? describe(*error)
                                     : "está danificado (incompleto ou corrompido).";
        zip_fclose(part);
        fail(file_, what);
    }
    zip_fclose(part);
    return content;
}

}  // namespace pravec::workbook
