/*
 * Builds batch list rows from the product tables and a spreadsheet line's cells. For a typed code,
 * TypedCodeRow runs its statement and returns one finished row. For a spreadsheet line, OpenFamily
 * runs the statement of FamilyQuery and leaves the query on its first row; AppendFamilyRows must
 * follow on that same open query, with the same layout and code, and closes it after the last row.
 * The layout decides both which promotion tables are queried and which columns supply the values.
 */
#include "batch/loading.h"

namespace pravec::batch {

using F = ListField;

namespace {

std::string productName(const data::Query& q) {
    // The blanks are added in any case, so an empty Tipo leaves two in a row.
    return q.field("Nome").asString() + " " + q.field("Tipo").asString() + " " +
           q.field("Cor").asString();
}

// The promotion tables of the query's table filter, with their tabela codes.
struct PromotionTable {
    // A pointer to member, so that this one constant list can be applied to whichever layout
    // FamilyQuery is given.
    const config::TTabela config::ImportLayout::*layout;
    const char* line;
};
constexpr PromotionTable kPromotionTables[] = {
    {&config::ImportLayout::Tab50000, "or p.tabela = '50' "},
    {&config::ImportLayout::Tab60000, "or p.tabela = '60' "},
    {&config::ImportLayout::Tab70000, "or p.tabela = '70' "},
    {&config::ImportLayout::Tab80000, "or p.tabela = '80' "},
    {&config::ImportLayout::Tab90000, "or p.tabela = '90' "},
};

}  // namespace

const config::TTabela& TabelaDoCodigo(const config::ImportLayout& layout, int code) {
    // The integer division leaves the millions: 5012345 gives 5 and so Tab50000. Codes below
    // 5000000, or from 10000000 up, belong to TabNormal.
    switch (code / 1000000) {
        case 5:
            return layout.Tab50000;
        case 6:
            return layout.Tab60000;
        case 7:
            return layout.Tab70000;
        case 8:
            return layout.Tab80000;
        case 9:
            return layout.Tab90000;
        default:
            return layout.TabNormal;
    }
}

bool PreviousPriceMode(const config::ImportLayout& layout) {
    for (const config::TTabela* t : {&layout.TabNormal, &layout.Tab50000, &layout.Tab60000,
                                     &layout.Tab70000, &layout.Tab80000, &layout.Tab90000}) {
        // One table with rule 2 is enough to switch the mode on for the whole layout.
        if (t->RegraPrecoCalculo == 2)
            return true;
    }
    return false;
}

std::string FamilyQuery(const config::ImportLayout& layout) {
    // The left joins keep products that have no previous prices or no minimum prices; a missing
    // minimum reads as 0, which AppendFamilyRows takes as none. The parenthesis opened in the last
    // line holds the table conditions together: without it, an added "or" would bring in products
    // of other families.
    std::string sql =
        "Select p.Codigo, p.Nome, p.Tipo, p.Cor, p.Fabricante,\n"
        "p.vorta1, p.vorta2, p.vorta3, p.vorta4, p.vorta5, p.vorta6,\n"
        "a.preco1 p_ant1, a.preco2 p_ant2, a.preco3 p_ant3,\n"
        "a.preco4 p_ant4, a.preco5 p_ant5, a.preco6 p_ant6,\n"
        "coalesce(pm.valor, 0) preco_minimo,\n"
        "coalesce(pm.valor2, 0) preco_minimo2\n"
        "From Produtos p\n"
        "left join preco_anterior a on (a.codigo_promocional = p.codigo)\n"
        "left join produtos_preco_minimo pm on (pm.produto = p.codigo_referencia)\n"
        "Where p.codigo_referencia = :Codigo  and (( p.tabela = 'NR' )\n";
    for (const PromotionTable& t : kPromotionTables) {
        const config::TTabela& tab = layout.*t.layout;
        // A table is queried when the layout gives it prices, a column for its table value, or
        // rule 2, under which previous prices may be wanted.
        if (tab.TemPrecos || !tab.ColEntraSaiTabela.empty() || tab.RegraPrecoCalculo == 2)
            sql += std::string(t.line) + "\n";
    }
    return sql + ") order by 1";
}

std::optional<ListRecord> TypedCodeRow(data::Query& query, int code) {
    query.close();
    query.setSql(kTypedCodeSql);
    query.param("Codigo").setInt(code);
    query.open();
    std::optional<ListRecord> row;
    if (!query.eof()) {
        row.emplace();
        // The family's reference, as a list loaded from a spreadsheet has it.
        const int found = query.field("Codigo").asInt();
        const data::Value& reference = query.field("Codigo_Referencia");
        row->set(F::Codigo, found);
        // A product without a reference, or with reference 0, counts as its own reference.
        row->set(F::CodRef,
                 reference.isNull() || reference.asInt() == 0 ? found : reference.asInt());
        row->set(F::Produto, productName(query));
        row->set(F::Valor, query.field("Vorta2").asDouble());
    }
    // Closed only now because reference above refers to a field of the query; the row holds its
    // own copies.
    query.close();
    return row;
}

bool OpenFamily(data::Query& query, const config::ImportLayout& layout, int code) {
    query.close();
    query.setSql(FamilyQuery(layout));
    query.param("Codigo").setInt(code);
    query.open();
    // The query stays open in both cases. When no row was found, the next lookup closes it.
    return !query.eof();
}

void AppendFamilyRows(data::Query& query, const config::ImportLayout& layout, int code,
                      const std::string& store, const CellReader& cell, bool previousPriceMode,
                      int percent, ListTable& list) {
    auto text = [&](const std::string& column) { return workbook::CellText(cell.value(column)); };
    // The reference code of a family one of whose products fell below its minimum prices.
    std::optional<int> failedMinimum;
    // The reference product and its copies pass through the same loop; a copy's own code selects
    // the table whose columns apply to it.
    for (; !query.eof(); query.next()) {
        const int co = query.field("Codigo").asInt();
        const config::TTabela& tab = TabelaDoCodigo(layout, co);
        const bool reference = co == code;

        // Indexed 1 to 6 like NovoPreco and Preco; 0 means that there is no new price.
        double np[7] = {};
        if (tab.TemPrecos && !previousPriceMode) {
            for (int i = 1; i <= 6; ++i) {
                const std::string& column = tab.ColPreco[static_cast<std::size_t>(i - 1)];
                if (column.empty())
                    continue;
                // The cell goes through RecusarErro before it is tested or converted. An exception
                // here leaves the loop before this product is appended, while the family's earlier
                // rows stay in the list.
                const workbook::CellValue v = cell.value(column);
                RecusarErro(v, column);
                if (!CelulaVazia(v))
                    np[i] = CellNumber(v);
            }
        }
        // The two sources exclude each other: cells serve tables with prices outside the
        // previous-price mode, stored prices serve tables without prices inside it. In the other
        // two combinations np stays 0.
        if (!tab.TemPrecos && previousPriceMode) {
            for (int i = 1; i <= 6; ++i) {
                const double previous = query.field("p_ant" + std::to_string(i)).asDouble();
                if (previous > 0)
                    np[i] = previous;
            }
        }
        const std::string tableValue = !tab.ColEntraSaiTabela.empty() && !reference
                                           ? UpperTrimmed(text(tab.ColEntraSaiTabela))
                                           : std::string();

        // The values taken for the reference product only: field, column, trimmed upper case.
        struct ReferenceValue {
            F field;
            const std::string& column;
            bool upperCase;
            std::string value;
        };
        ReferenceValue values[] = {
            {F::Origem, layout.ColOrigem, false, {}},
            {F::Flag1, layout.ColFlag[0], false, {}},
            {F::Flag2, layout.ColFlag[1], false, {}},
            {F::Flag3, layout.ColFlag[2], false, {}},
            {F::Flag4, layout.ColFlag[3], false, {}},
            {F::Flag5, layout.ColFlag[4], false, {}},
            {F::Flag6, layout.ColFlag[5], false, {}},
            {F::ABC, layout.ColABC, true, {}},
            {F::Compras1, layout.ColCompras[0], true, {}},
            {F::Compras2, layout.ColCompras[1], true, {}},
            {F::Compras3, layout.ColCompras[2], true, {}},
            {F::Obs, layout.ColObs, true, {}},
        };
        // A product gets a row only if the line gives it something: a table value, a new price or,
        // for the reference, one of the values above. A quantity alone doesn't count.
        bool anything = !tableValue.empty();
        for (int i = 1; i <= 6; ++i)
            anything = anything || np[i] != 0;
        if (reference) {
            for (ReferenceValue& v : values) {
                if (v.column.empty())
                    continue;
                v.value = v.upperCase ? UpperTrimmed(text(v.column)) : text(v.column);
                anything = anything || !v.value.empty();
            }
        }
        if (!anything)
            continue;

        ListRecord r;
        r.set(F::CodRef, code);
        r.set(F::Codigo, co);
        r.set(F::Produto, productName(query));
        for (int i = 1; i <= 6; ++i) {
            r.set(Preco(i), query.field("vorta" + std::to_string(i)).asDouble());
            // Missing new prices are stored as 0, not left empty.
            r.set(NovoPreco(i), np[i]);
        }
        const double minimum = query.field("preco_minimo").asDouble();
        const double minimum2 = query.field("preco_minimo2").asDouble();
        r.set(F::PrecoMinimo, minimum);
        r.set(F::PrecoMinimo2, minimum2);
        r.set(F::Perc, percent);
        r.set(F::Empresa, store);
        // The dashes remain on the copies, and on the reference where the layout has no such
        // column. If the column exists but its cell is empty, setting "" below empties the field.
        r.set(F::ABC, "-");
        r.set(F::Obs, "-");
        if (reference) {
            for (const ReferenceValue& v : values) {
                if (!v.column.empty())
                    r.set(v.field, v.value);  // Origem and Flag6 as integers; "" leaves empty
            }
        }
        r.set(F::Tabela, tableValue);
        r.set(F::RegraPrecoCalculo, tab.RegraPrecoCalculo);
        if (!tab.ColQuantidade.empty() && !reference)
            r.set(F::Quantidade, text(tab.ColQuantidade));

        // Checked only when both minimums are above 0. The first price is held against minimum,
        // the others against minimum2, and prices of 0 are passed over. With minimums 10 and 8, a
        // first price of 9.5 fails while a second price of 9 passes.
        if (tab.TemPrecos && minimum > 0 && minimum2 > 0) {
            bool fails = np[1] > 0 && np[1] < minimum;
            for (int i = 2; i <= 6; ++i)
                fails = fails || (np[i] > 0 && np[i] < minimum2);
            // code is the same for the whole call, so after one failure the later products that
            // reach this test are marked "NÃO" as well, even with good prices. Rows already
            // appended are not changed.
            if (fails || failedMinimum == code) {
                failedMinimum = code;
                r.set(F::Calculado, "NÃO");
            }
        }
        list.append(std::move(r));
    }
    query.close();
}

}  // namespace pravec::batch
