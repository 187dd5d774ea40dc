/*
 * Stores the fields of a batch row compactly and converts between their types and the texts users
 * see. One table, kFieldInfos, gives each field its type and width; from it the compiler derives a
 * slot among the numbers or the texts, which the getters and setters use to reach the storage.
 * Setters convert to the field's own type before they write, and the presence bit tells an empty
 * field from a stored 0. Texts typed into the grid enter through setFromText and the parse
 * functions, and displayText and formatDecimal lead back to the notation shown.
 */
#include "batch/list_record.h"

#include <charconv>
#include <cmath>

#include "platform/error.h"
#include "pricing/sheet.h"
#include "toolkit/utf8.h"

namespace pravec::batch {

namespace {

using T = ListFieldType;
using F = ListField;

// Indexed by the numeric value of ListField, so the rows must stand in the enum's order. The
// assertion below compares only the counts; a new field needs its row at the same place as its
// enumerator.
constexpr ListFieldInfo kFieldInfos[] = {
    {F::Codigo, "Codigo", T::Integer, 0, false},
    {F::CodRef, "CodRef", T::Integer, 0, false},
    {F::Produto, "Produto", T::Text, 60, false},
    {F::Valor, "Valor", T::Float, 0, true},
    {F::Perc, "Perc", T::Integer, 0, false},
    {F::NovoPreco1, "NovoPreco1", T::Float, 0, true},
    {F::NovoPreco2, "NovoPreco2", T::Float, 0, true},
    {F::NovoPreco3, "NovoPreco3", T::Float, 0, true},
    {F::NovoPreco4, "NovoPreco4", T::Float, 0, true},
    {F::NovoPreco5, "NovoPreco5", T::Float, 0, true},
    {F::NovoPreco6, "NovoPreco6", T::Float, 0, true},
    {F::Lucro, "Lucro", T::Float, 0, true},
    {F::Empresa, "Empresa", T::Text, 60, false},
    {F::CustoSaida, "CustoSaida", T::Float, 0, true},
    {F::CustoFilial, "CustoFilial", T::Float, 0, true},
    {F::ValorFabrica, "ValorFabrica", T::Float, 0, true},
    {F::Preco1, "Preco1", T::Float, 0, true},
    {F::Preco2, "Preco2", T::Float, 0, true},
    {F::Preco3, "Preco3", T::Float, 0, true},
    {F::Preco4, "Preco4", T::Float, 0, true},
    {F::Preco5, "Preco5", T::Float, 0, true},
    {F::Preco6, "Preco6", T::Float, 0, true},
    {F::Custo50, "Custo50", T::Float, 0, true},
    {F::Custo60, "Custo60", T::Float, 0, true},
    {F::Custo70, "Custo70", T::Float, 0, true},
    {F::Custo80, "Custo80", T::Float, 0, true},
    {F::Custo90, "Custo90", T::Float, 0, true},
    {F::Calculado, "Calculado", T::Text, 3, false},
    {F::Flag1, "Flag1", T::Text, 3, false},
    {F::Flag2, "Flag2", T::Text, 3, false},
    {F::Flag3, "Flag3", T::Text, 3, false},
    {F::Flag4, "Flag4", T::Text, 3, false},
    {F::Flag5, "Flag5", T::Text, 3, false},
    {F::Flag6, "Flag6", T::Integer, 0, false},
    {F::ABC, "ABC", T::Text, 1, false},
    {F::Tabela, "Tabela", T::Text, 1, false},
    {F::Quantidade, "Quantidade", T::Text, 6, false},
    {F::RegraPrecoCalculo, "RegraPrecoCalculo", T::Integer, 0, false},
    {F::Origem, "Origem", T::Integer, 0, false},
    {F::Compras1, "Compras1", T::Text, 3, false},
    {F::Compras2, "Compras2", T::Text, 3, false},
    {F::Compras3, "Compras3", T::Text, 3, false},
    {F::Obs, "Obs", T::Text, 150, false},
    {F::PrecoMinimo, "PrecoMinimo", T::Float, 0, false},
    {F::PrecoMinimo2, "PrecoMinimo2", T::Float, 0, false},
    {F::Motivo, "Motivo", T::Text, 60, false},
    {F::Execucao, "Execucao", T::Text, 19, false},
};
static_assert(std::size(kFieldInfos) == kListFieldCount);

// Each field's place among the record's numbers or among its texts, in field order.
struct Slots {
    // Numbers and texts are counted separately: Codigo and CodRef get number slots 0 and 1,
    // Produto text slot 0, Valor number slot 2 and Empresa text slot 1.
    std::array<std::uint8_t, kListFieldCount> of{};
    std::size_t numbers = 0, texts = 0;
};
constexpr Slots kSlots = [] {
    Slots s;
    for (std::size_t i = 0; i < kListFieldCount; ++i)
        s.of[i] =
            static_cast<std::uint8_t>(kFieldInfos[i].type == T::Text ? s.texts++ : s.numbers++);
    return s;
}();
// Ties the array sizes fixed in the header to the table: a field added or given another kind must
// change kListNumberCount too, or the build stops here.
static_assert(kSlots.numbers == kListNumberCount && kSlots.texts == kListTextCount);
static_assert(kListFieldCount <= 64, "a bit of the record for each field");

std::size_t slotOf(ListField f) {
    return kSlots.of[static_cast<std::size_t>(f)];
}

// The most bytes that the texts of a record take, each at its width in four-byte characters,
// within the reach of the texts' ends.
constexpr std::size_t kTextBytes = [] {
    // The widths add up to 384 characters, so 1536 bytes at most, far below the 65535 that a
    // 16-bit end can hold.
    std::size_t bytes = 0;
    for (const ListFieldInfo& s : kFieldInfos)
        bytes += s.type == T::Text ? 4 * static_cast<std::size_t>(s.width) : 0;
    return bytes;
}();
static_assert(kTextBytes <= UINT16_MAX);

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only the letters A to Z are folded, without regard to the locale; that is enough for the
        // field names, which are plain ASCII.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    // Only spaces and tabs are taken off; a line break stays and makes a number invalid.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void notANumber(std::string_view text) {
    throw ConvertError("'" + std::string(text) + "' não é um valor numérico válido");
}

// The first `width` characters of a UTF-8 text.
std::string cut(std::string text, int width) {
    // The width counts characters, not bytes: "NÃO" takes four bytes in UTF-8 and still fits a
    // field of width 3.
    if (static_cast<int>(toolkit::utf8Length(text)) <= width)
        return text;
    // Cutting the decoded characters keeps a multi-byte character from being split in the middle.
    std::u32string chars = toolkit::decodeUtf8(text);
    chars.resize(static_cast<std::size_t>(width));
    return toolkit::encodeUtf8(chars);
}

}  // namespace

const ListFieldInfo& fieldInfo(ListField f) {
    // ListField::Count is no field: it would index past the end of the table.
    return kFieldInfos[static_cast<std::size_t>(f)];
}

std::optional<ListField> fieldNamed(std::string_view name) {
    for (const ListFieldInfo& s : kFieldInfos) {
        if (sameLetters(s.name, name))
            return s.field;
    }
    return std::nullopt;
}

ListField NovoPreco(int i) {
    // Relies on the six enumerators being consecutive: i = 1 gives NovoPreco1, i = 6 gives
    // NovoPreco6. i is not checked, so callers must stay within 1 to 6.
    return static_cast<ListField>(static_cast<int>(F::NovoPreco1) + i - 1);
}

ListField Preco(int i) {
    return static_cast<ListField>(static_cast<int>(F::Preco1) + i - 1);
}

ListRecord::Value ListRecord::value(ListField f) const {
    // Tested first because the storage of an empty number is 0, which would look like a stored 0.
    if (isNull(f))
        return std::monostate{};
    switch (fieldInfo(f).type) {
        case T::Integer:
            // Integers are kept as doubles, which hold a 32-bit int exactly, so the cast gives
            // back the value that was set.
            return static_cast<int>(numbers_[slotOf(f)]);
        case T::Float:
            return numbers_[slotOf(f)];
        case T::Text:
            break;
    }
    return std::string(textAt(slotOf(f)));
}

int ListRecord::integer(ListField f) const {
    if (isNull(f))
        return 0;
    // A text field is parsed on each read and raises ConvertError when its text is no whole
    // number.
    if (fieldInfo(f).type == T::Text)
        return parseInteger(textAt(slotOf(f)));
    // lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(numbers_[slotOf(f)]));
}

double ListRecord::number(ListField f) const {
    if (isNull(f))
        return 0;
    if (fieldInfo(f).type == T::Text)
        return parseDecimal(textAt(slotOf(f)));
    return numbers_[slotOf(f)];
}

std::string ListRecord::text(ListField f) const {
    if (isNull(f))
        return {};
    switch (fieldInfo(f).type) {
        case T::Integer:
            return std::to_string(static_cast<int>(numbers_[slotOf(f)]));
        case T::Float:
            return formatDecimal(numbers_[slotOf(f)]);
        case T::Text:
            break;
    }
    return std::string(textAt(slotOf(f)));
}

void ListRecord::set(ListField f, int v) {
    if (fieldInfo(f).type == T::Text)
        setText(f, std::to_string(v));
    else
        setNumber(f, v);
}

void ListRecord::set(ListField f, double v) {
    switch (fieldInfo(f).type) {
        case T::Integer:
            // Rounded as in integer(): 12.5 set in an integer field is stored as 13.
            setNumber(f, static_cast<int>(std::lround(v)));
            break;
        case T::Float:
            setNumber(f, v);
            break;
        case T::Text:
            setText(f, formatDecimal(v));
            break;
    }
}

void ListRecord::set(ListField f, std::string v) {
    const ListFieldInfo& info = fieldInfo(f);
    // Must come before the conversions, since the parse functions raise ConvertError on an empty
    // text. A text of blanks is not empty here and does raise it for a number field.
    if (v.empty()) {
        clear(f);
        return;
    }
    switch (info.type) {
        case T::Integer:
            // The conversion finishes before setNumber is called, so a bad text leaves the old
            // value in place.
            setNumber(f, parseInteger(v));
            break;
        case T::Float:
            setNumber(f, parseDecimal(v));
            break;
        case T::Text:
            setText(f, cut(std::move(v), info.width));
            break;
    }
}

void ListRecord::clear(ListField f) {
    // Setting the empty text also takes the old bytes out of the shared string and moves the later
    // ends back.
    if (fieldInfo(f).type == T::Text)
        setText(f, {});
    else
        numbers_[slotOf(f)] = 0;
    present_ &= ~bit(f);
}

std::string_view ListRecord::textAt(std::size_t slot) const {
    // A text starts where the one before it ends: with "ABC" and "DE" in the first two slots the
    // ends are 3 and 5, and slot 1 is bytes 3 to 5. The view points into texts_, so it must not be
    // kept across a change of any text.
    const std::size_t begin = slot == 0 ? 0 : textEnds_[slot - 1];
    return std::string_view(texts_).substr(begin, textEnds_[slot] - begin);
}

void ListRecord::setNumber(ListField f, double v) {
    numbers_[slotOf(f)] = v;
    // The bit is set for 0 as well: a field set to 0 is not empty.
    present_ |= bit(f);
}

void ListRecord::setText(ListField f, std::string_view v) {
    // Replaces the slot's bytes in place and shifts the end of this slot and of those after it by
    // the difference in length. With ends 3, 5, 5, putting five bytes in slot 0 gives 5, 7, 7. The
    // old length must be taken before the ends change.
    const std::size_t slot = slotOf(f);
    const std::size_t begin = slot == 0 ? 0 : textEnds_[slot - 1];
    const std::size_t length = textEnds_[slot] - begin;
    texts_.replace(begin, length, v);
    // Texts are cut to their widths, so that the ends stay within kTextBytes.
    for (std::size_t i = slot; i < kListTextCount; ++i)
        textEnds_[i] = static_cast<std::uint16_t>(textEnds_[i] - length + v.size());
    if (v.empty())
        present_ &= ~bit(f);
    else
        present_ |= bit(f);
}

std::string displayText(const ListRecord& r, ListField f) {
    // An empty float falls through to text() and shows nothing rather than a zero.
    if (fieldInfo(f).type == T::Float && !r.isNull(f)) {
        if (fieldInfo(f).twoDecimals)
            return pricing::formatNumber(r.number(f), 2, true);
        return formatDecimal(r.number(f));
    }
    return r.text(f);
}

namespace {

// "1.234,50" as the grid shows it, without its thousands points ("1234,50"); any other text as
// it is. The points count as grouping only before a comma and three digits apart.
std::string withoutGrouping(std::string_view text) {
    const std::size_t comma = text.find(',');
    // Without a comma a point is left alone, so "1.234" goes on to parseDecimal as the decimal
    // number 1.234.
    if (comma == std::string_view::npos || text.find('.') == std::string_view::npos)
        return std::string(text);
    std::string_view whole = text.substr(0, comma);
    if (!whole.empty() && whole.front() == '-')
        whole.remove_prefix(1);
    std::size_t group = 0;  // digits since the last point
    bool first = true;
    for (char ch : whole) {
        if (ch == '.') {
            // The first group may have one to three digits, the later ones exactly three. A text
            // that breaks this is returned whole, and parseDecimal then refuses it for having more
            // than one separator.
            if (group == 0 || group > 3 || (!first && group != 3))
                return std::string(text);
            first = false;
            group = 0;
        } else if (ch >= '0' && ch <= '9') {
            ++group;
        } else {
            return std::string(text);
        }
    }
    // first is still true when no point stood before the comma. The last group is checked here
    // because no point follows it: "1.234,50" ends with group 3 and passes, "12.34,5" ends with 2
    // and does not.
    if (first || group != 3)
        return std::string(text);
    std::string out;
    for (char ch : text) {
        if (ch != '.')
            out += ch;
    }
    return out;
}

}  // namespace

void setFromText(ListRecord& r, ListField f, std::string_view text) {
    if (fieldInfo(f).type == T::Text) {
        // Texts are stored with their blanks; only numbers are trimmed.
        r.set(f, std::string(text));
        return;
    }
    const std::string_view t = trimmed(text);
    // Blanks alone empty a number field instead of raising an error.
    if (t.empty()) {
        r.clear(f);
    } else if (fieldInfo(f).type == T::Integer) {
        r.set(f, parseInteger(t));
    } else {
        r.set(f, parseDecimal(withoutGrouping(t)));
    }
}

double parseDecimal(std::string_view text) {
    const std::string_view t = trimmed(text);
    std::string c(t);
    std::size_t separators = 0;
    for (char& ch : c) {
        // Comma and point both become the point that from_chars expects. Counting them rejects a
        // text with two, such as "1,234.5", where grouping and decimals can't be told apart.
        if (ch == ',' || ch == '.') {
            ch = '.';
            ++separators;
        }
    }
    // from_chars takes no leading '+', and neither does a typed price.
    if (c.empty() || separators > 1 || c.front() == '+' || c.back() == '.')
        notANumber(text);
    double v = 0;
    const auto [end, ec] =
        std::from_chars(c.data(), c.data() + c.size(), v, std::chars_format::fixed);
    // The whole text must be consumed: "12abc" stops after 12, and so does "1e5" after 1, because
    // the fixed format takes no exponent. from_chars does accept "inf" and "nan", hence the test
    // for a finite value.
    if (ec != std::errc() || end != c.data() + c.size() || !std::isfinite(v))
        notANumber(text);
    return v;
}

int parseInteger(std::string_view text) {
    const std::string_view t = trimmed(text);
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Covers a number beyond the range of int ("3000000000" sets ec) and a text read only in part
    // ("12,0" stops at the comma). A leading '+' is refused by from_chars itself.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw ConvertError("'" + std::string(text) + "' não é um número inteiro válido");
    return v;
}

std::string formatDecimal(double v) {
    char buffer[64];
    // The fixed format keeps exponents out of the text. A value whose digits don't fit the 64
    // characters, such as 1e300, gives an empty text.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    std::string s(buffer, ec == std::errc() ? end : buffer);
    for (char& ch : s) {
        if (ch == '.')
            ch = ',';
    }
    return s;
}

}  // namespace pravec::batch
