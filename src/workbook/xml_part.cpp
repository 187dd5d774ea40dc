/*
 * Turns a part's text into a pugixml tree, and works out the names needed around it: the prefix
 * its elements carry and the path a target points at. The functions share no state. folderOf keeps
 * the trailing slash because resolvePart joins folder and target without adding one.
 */
#include "workbook/xml_part.h"

#include <vector>

#include "workbook/sheet_data.h"

namespace pravec::workbook {

void parsePart(pugi::xml_document& doc, std::string& content, const std::filesystem::path& file,
               std::string_view part) {
    // Parsing in place rewrites `content` and leaves the tree's strings pointing into it, so
    // `content` must stay alive and unchanged as long as `doc` is used.
    const pugi::xml_parse_result result = doc.load_buffer_inplace(
        content.data(), content.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result || !doc.document_element()) {
        fail(file, "está danificado (a parte \"" + std::string(part) +
                       "\" não é um XML válido: " + result.description() + ").");
    }
}

std::string prefixOf(const pugi::xml_node& root, std::initializer_list<std::string_view> uris,
                     std::string_view fallback) {
    for (const pugi::xml_attribute& a : root.attributes()) {
        const std::string_view name = a.name();
        if (name != "xmlns" && !name.starts_with("xmlns:"))
            continue;
        for (std::string_view uri : uris) {
            // The first matching declaration on the element wins, whatever the order of `uris`.
            // For "xmlns:x", substr(6) leaves "x" and the result is "x:".
            if (uri == a.value())
                return name == "xmlns" ? std::string() : std::string(name.substr(6)) + ":";
        }
    }
    return std::string(fallback);
}

std::string folderOf(std::string_view part) {
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

std::string resolvePart(std::string_view folder, std::string_view target) {
    std::string path = target.starts_with('/') ? std::string(target.substr(1))
                                               : std::string(folder) + std::string(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // "xl/worksheets/" with "../x.xml" drops "worksheets" and gives "xl/x.xml"; a ".." with
        // nothing left to drop is ignored.
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string resolved;
    for (const std::string& s : segments)
        resolved += (resolved.empty() ? "" : "/") + s;
    return resolved;
}

}  // namespace pravec::workbook
