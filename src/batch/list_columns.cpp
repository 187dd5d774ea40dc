/*
 * Builds the batch list's grid from one constant table and switches its columns on and off to suit
 * an import layout. The table gives each column's place, title and width, while the field's own
 * record supplies its name and type. That name is the key between the two steps: columns are added
 * under it, and visibility is later set through it.
 */
#include "batch/list_columns.h"

#include "batch/list_record.h"

namespace pravec::batch {

using toolkit::Alignment;
using F = ListField;

namespace {

struct ListColumn {
    F field;
    const char* title;  // null: the field's name
    bool fixed;
    int width;
};

// The grid's columns, in their order.
constexpr ListColumn kColumns[] = {
    {F::Codigo, "Código", true, 62},
    {F::CodRef, "Cod Ref", false, 62},
    {F::Produto, nullptr, true, 290},
    {F::Empresa, nullptr, false, 70},
    {F::Perc, nullptr, true, 40},
    {F::CustoSaida, "Custo", true, 62},
    {F::Lucro, nullptr, true, 56},
    {F::Origem, nullptr, false, 48},
    {F::Flag1, "Flag 1", false, 44},
    {F::Flag2, "Flag 2", false, 44},
    {F::Flag3, "Flag 3", false, 44},
    {F::Flag4, "Flag 4", false, 44},
    {F::Flag5, "Flag 5", false, 44},
    {F::Flag6, "Flag 6", false, 44},
    {F::ABC, nullptr, false, 36},
    {F::Calculado, nullptr, true, 64},
    {F::Motivo, nullptr, true, 170},
    {F::Tabela, nullptr, false, 46},
    {F::Preco1, nullptr, false, 62},
    {F::Preco2, nullptr, false, 62},
    {F::Preco3, nullptr, false, 62},
    {F::Preco4, nullptr, false, 62},
    {F::Preco5, nullptr, false, 62},
    {F::Preco6, nullptr, false, 62},
    {F::NovoPreco1, "Novo Preço 1", false, 80},
    {F::NovoPreco2, nullptr, false, 76},
    {F::NovoPreco3, nullptr, false, 76},
    {F::NovoPreco4, nullptr, false, 76},
    {F::NovoPreco5, nullptr, false, 76},
    {F::NovoPreco6, nullptr, false, 76},
    {F::Quantidade, "Qtd.", false, 44},
    {F::Compras1, "Compras 1", false, 70},
    {F::Compras2, "Compras 2", false, 70},
    {F::Compras3, "Compras 3", false, 70},
    {F::Obs, nullptr, false, 150},
    {F::PrecoMinimo, "Preço Mínimo", false, 86},
    {F::PrecoMinimo2, "Preço Mínimo2", false, 92},
};
// Adding or dropping a table row stops the build until this count is changed too; a repeated field
// or a changed order goes unnoticed.
static_assert(std::size(kColumns) == 37);

const char* fieldName(F f) {
    return fieldInfo(f).name;
}

}  // namespace

// Columns are added in table order, so moving a row of kColumns moves the column on screen.
void AddListColumns(toolkit::Grid& grid) {
    for (const ListColumn& c : kColumns) {
        const ListFieldInfo& info = fieldInfo(c.field);
        // Quantidade is aligned right whatever its field type, so that quantities line up like the
        // numbers.
        const bool numeric = info.type != ListFieldType::Text || c.field == F::Quantidade;
        grid.addColumn({info.name, c.title ? c.title : info.name, true, c.fixed,
                        numeric ? Alignment::Right : Alignment::Left, c.width});
    }
}

const char* ListColumnTitle(F f) {
    for (const ListColumn& c : kColumns) {
        if (c.field == f)
            return c.title ? c.title : fieldName(f);
    }
    // A field with no row in kColumns still gets a title, its own name.
    return fieldName(f);
}

// Each column handled here is set to shown or hidden outright, so a later call with another layout
// undoes the earlier choice. Columns not handled, such as Codigo and Produto, keep the visibility
// they had.
void OcultarColunas(toolkit::Grid& grid, const config::ImportLayout& l, bool show) {
    auto set = [&](F f, bool on) { grid.setColumnVisible(fieldName(f), on); };
    // Holds pointers to the layout's own strings, which is sound because the array does not
    // outlive the call.
    const std::pair<F, const std::string*> imported[] = {
        {F::Origem, &l.ColOrigem},       {F::Flag1, &l.ColFlag[0]},
        {F::Flag2, &l.ColFlag[1]},       {F::Flag3, &l.ColFlag[2]},
        {F::Flag4, &l.ColFlag[3]},       {F::Flag5, &l.ColFlag[4]},
        {F::Flag6, &l.ColFlag[5]},       {F::ABC, &l.ColABC},
        {F::Compras1, &l.ColCompras[0]}, {F::Compras2, &l.ColCompras[1]},
        {F::Compras3, &l.ColCompras[2]}, {F::Obs, &l.ColObs},
    };
    // Only emptiness counts: a letter of "C" shows the column, and the letter itself is not
    // checked.
    for (const auto& [f, letter] : imported)
        set(f, !letter->empty());
    for (F f : {F::Perc, F::CustoSaida, F::Lucro, F::PrecoMinimo})
        set(f, show);
    // Preco and NovoPreco are numbered from 1, so the loop runs from 1 to 6, not from 0.
    for (int i = 1; i <= 6; ++i) {
        set(Preco(i), show);
        set(NovoPreco(i), show);
    }
    set(F::Tabela, !l.Tab50000.ColEntraSaiTabela.empty() || !l.Tab70000.ColEntraSaiTabela.empty() ||
                       l.Tab50000.EntraTabela || l.Tab70000.EntraTabela);
    set(F::Quantidade, !l.Tab50000.ColQuantidade.empty() || !l.Tab70000.ColQuantidade.empty());
}

}  // namespace pravec::batch
