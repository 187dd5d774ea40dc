#pragma once
// The batch list's record (csDados): 47 fields whose names, order, types and widths are also the
// layout of the list files. Every field may be empty; an empty number reads as 0 and an empty
// text as "". A text is never stored empty: setting "" empties the field, as the list files
// (which carry only the non-empty values) would anyway.
//
// Cost: a list holds up to 200 000 of them, so a record keeps its fields by kind rather than as
// 47 variants (1.9 KB): its 30 numbers as plain doubles, its 17 texts one after the other in one
// string with their ends, and a bit for each field that holds a value; about 320 bytes and the
// texts' own bytes. Setting a text moves the texts after it within that string.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pravec::batch {

enum class ListField : std::uint8_t {
    Codigo,
    CodRef,
    Produto,
    Valor,
    Perc,
    NovoPreco1,
    NovoPreco2,
    NovoPreco3,
    NovoPreco4,
    NovoPreco5,
    NovoPreco6,
    Lucro,
    Empresa,
    CustoSaida,
    CustoFilial,
    ValorFabrica,
    Preco1,
    Preco2,
    Preco3,
    Preco4,
    Preco5,
    Preco6,
    Custo50,
    Custo60,
    Custo70,
    Custo80,
    Custo90,
    Calculado,
    Flag1,
    Flag2,
    Flag3,
    Flag4,
    Flag5,
    Flag6,
    ABC,
    Tabela,
    Quantidade,
    RegraPrecoCalculo,
    Origem,
    Compras1,
    Compras2,
    Compras3,
    Obs,
    PrecoMinimo,
    PrecoMinimo2,
    // Why a run ended the row "NÃO" where a right or a rule refused it; empty otherwise.
    Motivo,
    // The run that kept the row's family's previous prices ("Guardar Preço Anterior"): its
    // moment, as preco_anterior records it with the snapshot; empty when the run kept none.
    Execucao,
    Count
};

inline constexpr std::size_t kListFieldCount = static_cast<std::size_t>(ListField::Count);
// Of them, numbers (integers and floats) and texts.
inline constexpr std::size_t kListNumberCount = 30;
inline constexpr std::size_t kListTextCount = kListFieldCount - kListNumberCount;

enum class ListFieldType : std::uint8_t { Integer, Float, Text };

struct ListFieldInfo {
    ListField field;
    const char* name;
    ListFieldType type;
    int width;  // texts: the most characters the field holds; 0 for numbers
    // Shown with two decimals ("0.00" display format).
    bool twoDecimals;
};

const ListFieldInfo& fieldInfo(ListField f);
// The field of that name, compared without regard to case.
std::optional<ListField> fieldNamed(std::string_view name);

// The i-th field of new prices, current prices (i from 1 to 6).
ListField NovoPreco(int i);
ListField Preco(int i);

class ListRecord {
  public:
    using Value = std::variant<std::monostate, int, double, std::string>;

    // The field's value in its own type: int, double or std::string (monostate when empty).
    Value value(ListField f) const;
    bool isNull(ListField f) const { return (present_ & bit(f)) == 0; }

    // Empty reads 0 (or ""); a float field read as an integer is rounded to the nearest.
    int integer(ListField f) const;
    double number(ListField f) const;
    std::string text(ListField f) const;

    // The value in the field's own type: a number given to a text field is written as text, an
    // integer given to a float field becomes a float. A text longer than the field is cut to its
    // width in characters; an empty text empties the field.
    void set(ListField f, int v);
    void set(ListField f, double v);
    void set(ListField f, std::string v);
    void set(ListField f, const char* v) { set(f, std::string(v)); }
    void clear(ListField f);

    // Gives back the spare room of the texts' string, once the record is built (a list file
    // read keeps only the bytes of each row's texts).
    void shrinkToFit() { texts_.shrink_to_fit(); }

    bool operator==(const ListRecord&) const = default;

  private:
    static std::uint64_t bit(ListField f) { return std::uint64_t(1) << static_cast<unsigned>(f); }
    std::string_view textAt(std::size_t slot) const;
    void setNumber(ListField f, double v);
    void setText(ListField f, std::string_view v);

    std::uint64_t present_ = 0;
    // An empty field's number is 0 and its text is no bytes, so that equal records compare
    // equal member by member.
    std::array<double, kListNumberCount> numbers_{};
    std::array<std::uint16_t, kListTextCount> textEnds_{};
    std::string texts_;
};

// The text a field shows in the grid: integers as they are, floats in the Brazilian notation
// (comma decimals; two decimals and the thousands point where the field's display format asks,
// as the sheet shows prices), texts as they are.
std::string displayText(const ListRecord& r, ListField f);
// Stores a text typed into the grid in the field: numbers in the Brazilian notation (a comma or
// a point as decimal separator; thousands points only as the grid shows them, "1.234,50"), an empty
// text empties the field. A text
// that is not a number of the field's type raises a ConvertError and changes nothing.
void setFromText(ListRecord& r, ListField f, std::string_view text);

// A decimal number typed by the user or read from a spreadsheet's text ("12,50", "-3.5", "7"):
// blanks around it are ignored; anything else raises a ConvertError naming the text.
double parseDecimal(std::string_view text);
// A whole number ("12", "-3"); anything else raises a ConvertError naming the text.
int parseInteger(std::string_view text);
// A float as the user reads it: comma decimals, no grouping, the shortest exact digits
// (12.5 gives "12,5", 10 gives "10").
std::string formatDecimal(double v);

}  // namespace pravec::batch
