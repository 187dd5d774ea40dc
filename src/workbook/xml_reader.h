#pragma once
// A pull parser over one XML part of a zip workbook (libxml2's xmlTextReader), fed from the part
// as it inflates: the part is never whole in memory, and the parser keeps only the node it is on.
// Names are compared by namespace and local name, whatever prefix a file gives them. A part with
// a document type declaration (no workbook part has one; it is how entity bombs come), or one
// nested deeper than libxml2's bound of 256 levels, is a damaged file, as one that is not
// well-formed XML.
//
// Cost: one pass over the part's bytes with libxml2's parser; no tree is built.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "workbook/zip_archive.h"

namespace pravec::workbook {

class XmlReader {
  public:
    // Reads `part` (which must outlive it) of the workbook `file`, named `name` in messages.
    XmlReader(ZipPart& part, const std::filesystem::path& file, std::string name);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Moves to the next node; false at the end of the part. Raises WorkbookError.
    bool next();
    // On a start element, reads everything in it up to its end, which the reader is then on.
    void skipElement();

    enum class Node { Start, End, Text, Other };
    Node node() const { return node_; }
    // A start element that has no content (<c r="A1"/>): no End node follows it.
    bool empty() const { return empty_; }
    int depth() const;
    bool is(std::string_view uri, std::string_view local) const;
    std::string_view uri() const;
    std::string_view local() const;
    // The value of a text, CDATA or whitespace node.
    std::string_view text() const;

    // Calls f(uri, local, value) for each attribute of the current element.
    template <class F>
    void attributes(F&& f) {
        if (firstAttribute()) {
            do {
                f(uri(), local(), text());
            } while (nextAttribute());
            backToElement();
        }
    }

    // The text of the current element (its text nodes and those of its children, joined), read
    // up to its end.
    std::string elementText();

    // Raises WorkbookError: the part is damaged, for `what`.
    [[noreturn]] void damaged(const std::string& what) const;

  private:
    bool firstAttribute();
    bool nextAttribute();
    void backToElement();
    bool advance(int result);

    struct State;
    std::unique_ptr<State> state_;
    Node node_ = Node::Other;
    bool empty_ = false;
};

}  // namespace pravec::workbook
