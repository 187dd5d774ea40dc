/*
 * Drives libxml2's text reader over a ZipPart and reduces its node types to the four of Node. Each
 * step goes through advance, which turns failures of the zip layer and of the parser into
 * exceptions, then records the node's kind and whether it is empty. skipElement and elementText
 * are loops over next that stop at the matching end by depth, so both leave the reader on that end
 * node.
 */
#include "workbook/xml_reader.h"

#include <libxml/xmlreader.h>

#include <mutex>

#include "workbook/sheet_data.h"

namespace pravec::workbook {

namespace {

// libxml2 gives null for an absent value, such as the URI of an element in no namespace; it
// becomes an empty view, so is() can compare it.
std::string_view view(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

}  // namespace

// libxml2 keeps this object's address as the context of both callbacks, so it lives on the heap
// and must not move. `part` and `file` are references: both must outlive the reader.
struct XmlReader::State {
    ZipPart& part;
    const std::filesystem::path& file;
    std::string name;
    xmlTextReaderPtr reader = nullptr;
    std::string error;  // the parser's first message

    static int read(void* context, char* buffer, int length) {
        auto& s = *static_cast<State*>(context);
        // A -1 from the part makes the parser fail as well; advance then raises the part's own
        // reason.
        return static_cast<int>(s.part.read(buffer, static_cast<std::size_t>(length)));
    }
    // The first error, in the clerk's words: where it is, and what for the one a file can be
    // built to cause.
    static void onError(void* context, xmlErrorPtr e) {
        auto& s = *static_cast<State*>(context);
        // Later errors are often consequences of the first, so only that one is kept.
        if (!s.error.empty() || !e)
            return;
        const std::string_view message = e->message ? e->message : "";
        s.error = message.find("depth") != std::string_view::npos
                      ? "elementos aninhados fundo demais"
                      : "erro de sintaxe";
        // For parser errors libxml2 puts the column in int2.
        s.error += " na linha " + std::to_string(e->line) + ", coluna " + std::to_string(e->int2);
    }
};

XmlReader::XmlReader(ZipPart& part, const std::filesystem::path& file, std::string name)
    : state_(std::make_unique<State>(State{part, file, std::move(name), nullptr, {}})) {
    static std::once_flag initialised;
    // The parser's global setup has to be done once, before readers are used from several threads.
    std::call_once(initialised, [] { xmlInitParser(); });
    // No network, no entities substituted, no DTD loaded: a workbook's part needs none of them.
    state_->reader = xmlReaderForIO(&State::read, nullptr, state_.get(), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!state_->reader)
        damaged("o leitor de XML não pôde começar");
    xmlTextReaderSetStructuredErrorHandler(state_->reader, &State::onError, state_.get());
}

XmlReader::~XmlReader() {
    // The parser is freed here, while the State its callbacks point to still exists.
    xmlFreeTextReader(state_->reader);
}

void XmlReader::damaged(const std::string& what) const {
    fail(state_->file,
         "está danificado (a parte \"" + state_->name + "\" não é um XML válido: " + what + ").");
}

bool XmlReader::advance(int result) {
    // A part that could not be inflated says why itself.
    state_->part.check();
    // libxml2 returns 1 for a node, 0 at the end and a negative number on failure; the fallback
    // text serves when no message was recorded.
    if (result < 0)
        damaged(state_->error.empty() ? "erro de leitura" : state_->error);
    if (result == 0) {
        node_ = Node::Other;
        return false;
    }
    xmlTextReaderPtr r = state_->reader;
    // Only a start element sets this again, so a value left from an earlier element must not
    // survive.
    empty_ = false;
    switch (xmlTextReaderNodeType(r)) {
        case XML_READER_TYPE_ELEMENT:
            node_ = Node::Start;
            empty_ = xmlTextReaderIsEmptyElement(r) == 1;
            break;
        case XML_READER_TYPE_END_ELEMENT:
            node_ = Node::End;
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            node_ = Node::Text;
            break;
        case XML_READER_TYPE_DOCUMENT_TYPE:
        case XML_READER_TYPE_ENTITY_REFERENCE:
            // damaged never returns, so control does not fall into the default case.
            damaged("declaração de tipo de documento");
        default:
            node_ = Node::Other;
    }
    return true;
}

bool XmlReader::next() {
    return advance(xmlTextReaderRead(state_->reader));
}

void XmlReader::skipElement() {
    if (node_ != Node::Start || empty_)
        return;
    // An end node has the same depth as its start, so a nested element of the same name, being
    // deeper, does not stop the loop.
    const int depth = this->depth();
    while (next() && !(node_ == Node::End && this->depth() == depth)) {
    }
}

int XmlReader::depth() const {
    return xmlTextReaderDepth(state_->reader);
}

bool XmlReader::is(std::string_view uri, std::string_view local) const {
    return this->local() == local && this->uri() == uri;
}

std::string_view XmlReader::uri() const {
    return view(xmlTextReaderConstNamespaceUri(state_->reader));
}

std::string_view XmlReader::local() const {
    return view(xmlTextReaderConstLocalName(state_->reader));
}

std::string_view XmlReader::text() const {
    // After a move to an attribute this is the attribute's value, which attributes() relies on.
    // The view belongs to libxml2 and must be copied before the next read.
    return view(xmlTextReaderConstValue(state_->reader));
}

bool XmlReader::firstAttribute() {
    return xmlTextReaderMoveToFirstAttribute(state_->reader) == 1;
}

bool XmlReader::nextAttribute() {
    return xmlTextReaderMoveToNextAttribute(state_->reader) == 1;
}

void XmlReader::backToElement() {
    // Without this, depth and the names would still be those of the last attribute.
    xmlTextReaderMoveToElement(state_->reader);
}

std::string XmlReader::elementText() {
    std::string out;
    if (node_ != Node::Start || empty_)
        return out;
    const int depth = this->depth();
    while (next()) {
        // Text at any depth is taken: a start, "ab", a child holding "c", then "d" give "abcd".
        if (node_ == Node::Text)
            out += text();
        else if (node_ == Node::End && this->depth() == depth)
            break;
    }
    return out;
}

}  // namespace pravec::workbook
