/*
 * Opens zip archives with libzip and hands out their parts, either as a ZipPart that inflates on
 * demand or as one string. ZipArchive::open checks the declared sizes before inflation starts, and
 * ZipPart::read then holds the data to the declared size. A failing read stores its message and
 * returns -1 instead of throwing, so that it can run inside a C parser's callback; check raises
 * the message afterwards.
 */
#include "workbook/zip_archive.h"

#include <zip.h>

#include "workbook/sheet_data.h"

namespace pravec::workbook {

namespace {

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

std::string size(std::uint64_t bytes) {
    // Both units round up: 1 byte shows as 1 KB, and one byte over 1 MB as 2 MB.
    if (bytes < (1 << 20))
        return std::to_string((bytes + 1023) >> 10) + " KB";
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

}  // namespace

// Takes ownership of `part` but keeps only a reference to the path, which is the archive's own
// member, so a ZipPart must be destroyed before its ZipArchive.
ZipPart::ZipPart(zip_file* part, std::uint64_t size, const std::filesystem::path& file,
                 std::string name)
    : part_(part), size_(size), file_(file), name_(std::move(name)) {}

ZipPart::~ZipPart() {
    zip_fclose(part_);
}

long ZipPart::read(char* buffer, std::size_t size) {
    // The first failure is final: later calls return -1 and the stored message stays.
    if (!error_.empty())
        return -1;
    // One byte beyond the declared size is asked for, so that a part that holds more is told and
    // the CRC of one that holds what it says is checked.
    const std::uint64_t wanted = std::min<std::uint64_t>(size, size_ - got_ + 1);
    const zip_int64_t n = zip_fread(part_, buffer, wanted);
    if (n < 0) {
        zip_error_t* error = zip_file_get_error(part_);
        error_ = zip_error_code_zip(error) != ZIP_ER_OK
                     ? describe(*error)
                     : "está danificado (incompleto ou corrompido).";
        return -1;
    }
    got_ += static_cast<std::uint64_t>(n);
    if (got_ > size_) {
        error_ = "está danificado (a parte \"" + name_ + "\" é maior do que diz).";
        return -1;
    }
    return static_cast<long>(n);
}

void ZipPart::check() const {
    if (!error_.empty())
        fail(file_, error_);
}

ZipArchive::ZipArchive(const std::filesystem::path& file) : file_(file) {
    int code = 0;
    archive_ = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // The text is copied out before the error is released, which must happen before fail
        // throws.
        const std::string what = describe(error);
        zip_error_fini(&error);
        fail(file_, what);
    }
}

ZipArchive::~ZipArchive() {
    zip_discard(archive_);
}

std::unique_ptr<ZipPart> ZipArchive::open(std::string_view name) const {
    const std::string wanted(name);
    const zip_int64_t index = zip_name_locate(archive_, wanted.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return nullptr;
    const auto at = static_cast<zip_uint64_t>(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The limits below need both sizes, so an entry that lacks either is refused.
    if (zip_stat_index(archive_, at, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        !(stat.valid & ZIP_STAT_COMP_SIZE)) {
        fail(file_, "está danificado (a parte \"" + wanted + "\" não pode ser lida).");
    }
    // Dividing the size avoids the overflow that multiplying comp_size could cause. 50 MB from 400
    // KB is refused, as a hundredth of it is 512 KB; 5 MB passes at any ratio, being under the
    // floor.
    if (stat.size > kLargestPart ||
        (stat.size > kRatioFloor && stat.size / kLargestRatio > stat.comp_size)) {
        fail(file_, "não pode ser lido: a parte \"" + wanted + "\" se descompactaria em " +
                        size(stat.size) + " a partir de " + size(stat.comp_size) +
                        ", mais do que uma planilha ocupa.");
    }
    zip_file_t* part = zip_fopen_index(archive_, at, 0);
    if (!part)
        fail(file_, describe(*zip_get_error(archive_)));
    return std::unique_ptr<ZipPart>(new ZipPart(part, stat.size, file_, wanted));
}

std::optional<std::string> ZipArchive::read(std::string_view name) const {
    const std::unique_ptr<ZipPart> part = open(name);
    if (!part)
        return std::nullopt;
    if (part->size_ > kLargestTree)
        fail(file_, "está danificado (a parte \"" + std::string(name) + "\" é grande demais).");
    // The spare byte keeps the last request above zero. For a 5-byte part the buffer holds 6: one
    // read may take 5, and the next asks for 1 and reaches the end, where the CRC is checked.
    std::string content(static_cast<std::size_t>(part->size_) + 1, '\0');
    std::size_t got = 0;
    for (long n; (n = part->read(content.data() + got, content.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
    // The loop stops on 0 and on -1 alike; this tells a failure from the end.
    part->check();
    // A part that ends short of its declared size raises no error in ZipPart::read, so it is
    // caught here.
    if (got != part->size_)
        fail(file_, "está danificado (incompleto ou corrompido).");
    content.resize(got);
    return content;
}

}  // namespace pravec::workbook
