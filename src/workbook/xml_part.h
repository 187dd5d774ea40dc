#pragma once
// XML parts of zip workbooks: parsing with pugixml, and element names whatever prefix a file
// gives their namespace (one program writes "c", another "x:c").

#include <filesystem>
#include <initializer_list>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace pravec::workbook {

// Parses a part (texts of blanks only kept where they are a node's only text); a part that is no
// well-formed XML is a damaged file.
void parsePart(pugi::xml_document& doc, std::string& content, const std::filesystem::path& file,
               std::string_view part);

// "p:" for the prefix that the document element binds to one of `uris`, "" for the default
// namespace, `fallback` when neither is declared there.
std::string prefixOf(const pugi::xml_node& root, std::initializer_list<std::string_view> uris,
                     std::string_view fallback);

// The folder part of a part's name ("xl/workbook.xml" gives "xl/"), and a relationship target
// resolved against such a folder ("worksheets/sheet1.xml", "../x.xml", "/xl/y.xml").
std::string folderOf(std::string_view part);
std::string resolvePart(std::string_view folder, std::string_view target);

}  // namespace pravec::workbook
