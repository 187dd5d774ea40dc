/*
 * Fills a store database or the support database with made-up rows. For a store, each catalogue
 * family gets entry costs, arrivals and prices for up to six rows (the normal product and its
 * copies), written out as products, calculations, promotions and stock entries. The cash prices
 * and exit costs stay in memory, because the sales, written last, are derived from them. Nearly
 * all choices of a store come from one random stream, so a draw added, removed or moved changes
 * the rows after it. The support database gets the user rights and the price points that store
 * prices are snapped to.
 */
#include "store_data.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "data/stores.h"
#include "random.h"
#include "rows.h"

namespace pravec::demo {

namespace {

using platform::Date;
using platform::DateTime;

// Goes through a day count, so month ends and leap years come out right: one day before 1 March
// 2024 is 29 February 2024. The date given must be a real calendar date.
Date daysBefore(const Date& d, int n) {
    using namespace std::chrono;
    const sys_days day = year_month_day{year{d.year}, month{static_cast<unsigned>(d.month)},
                                        std::chrono::day{static_cast<unsigned>(d.day)}};
    const year_month_day before{day - days{n}};
    return {static_cast<int>(before.year()),
            static_cast<int>(static_cast<unsigned>(before.month())),
            static_cast<int>(static_cast<unsigned>(before.day()))};
}

// With the default arguments the result is midnight, which is how a plain date goes into a
// date-and-time column. The calculation records do this for their day and keep the hour in a
// column of its own.
DateTime at(const Date& d, int hour = 0, int minute = 0, int second = 0) {
    return {d, hour, minute, second};
}

// ---- Prices ----------------------------------------------------------------------------------
//
// Money is kept in cents, tax amounts and exit costs in ten-thousandths (the columns' four
// decimals), factory values in thousandths; rates in hundredths of a percent.

// The nearest standard price point; above the table, the nearest ...9,90.
std::int64_t snap(std::int64_t cents) {
    const auto& points = standardPricePoints();
    // Past the last point the steps are 1000 cents wide, and adding 510 before the division rounds
    // to the nearest price ending in 990. 500500 becomes 501010, is cut to 501000 and gives
    // 500990; 500300 goes back to 499990.
    if (cents > points.back()) {
        return std::max<std::int64_t>((cents + 510) / 1000 * 1000 - 10, points.back());
    }
    // The search needs the points in ascending order, and it can't run off the end because larger
    // amounts have returned already. Anything up to the first point becomes 90, so no snapped
    // price is ever zero.
    const auto above = std::lower_bound(points.begin(), points.end(), cents);
    if (above == points.begin()) {
        return *above;
    }
    const auto below = std::prev(above);
    // A tie goes to the higher point: 940 lies 50 from both 890 and 990 and becomes 990.
    return cents - *below < *above - cents ? *below : *above;
}

// Snapping may round down below the price this one was derived from. The floor, normally the
// previous term's price, stops a longer term from being cheaper than a shorter one.
std::int64_t snapAtLeast(std::int64_t cents, std::int64_t floor) {
    return std::max(snap(cents), floor);
}

using Prices = std::array<std::int64_t, 6>;  // cash, 30, 30/60, 30/60/90 days, counter I, II

// The six prices from a cash price by the usual ratios of the line.
Prices termPrices(std::int64_t cash, bool specialLine) {
    // Each price is derived from one already snapped, so the rounding carries forward and the
    // order of these steps matters. A part at 10000 gives 9990, 10490, 10990, 10990, 11490 and
    // 11990. Outside the special lines the ratios of p[2] and p[3] are equal, so those two prices
    // are the same; a special line divides by 0.975 for p[2] and may get a lower one.
    Prices p{};
    p[0] = snap(cash);
    p[1] = snapAtLeast(p[0] * 100 / 97, p[0]);
    p[2] = snapAtLeast(p[1] * 1000 / (specialLine ? 975 : 950), p[1]);
    p[3] = snapAtLeast(p[1] * 100 / 95, p[2]);
    p[4] = snapAtLeast(p[3] * 103 / 100, p[3]);
    p[5] = snapAtLeast(p[3] * 108 / 100, p[4]);
    return p;
}

// Rising by 1 % a step, as the 70 000 table does.
Prices risingPrices(std::int64_t cash) {
    // The cash price is taken as it is, so the caller passes a snapped one. One percent is often
    // less than half the gap between two points, and the price then stays where it was: 9990 rises
    // to 10089 and snaps back to 9990.
    Prices p{};
    p[0] = cash;
    for (std::size_t i = 1; i < 4; ++i) {
        p[i] = snapAtLeast(p[i - 1] * 101 / 100, p[i - 1]);
    }
    p[4] = snapAtLeast(p[3] * 103 / 100, p[3]);
    p[5] = snapAtLeast(p[3] * 108 / 100, p[4]);
    return p;
}

// An amount in ten-thousandths: `cents` × `rate` (hundredths of a percent).
std::int64_t pct(std::int64_t cents, int rate) {
    // Cents times hundredths of a percent would be millionths, so dividing by 100 leaves
    // ten-thousandths. 10000 cents at 1200 (12 %) give 120000, which is 12.0000. The fraction is
    // cut off, not rounded.
    return cents * rate / 100;
}

// Defined by exclusion: a kind added later counts as a special line, with its lower expense rates
// and its own 30/60 ratio, unless it is named here.
bool specialLine(Kind k) {
    return k != Kind::Part && k != Kind::Paint && k != Kind::HandCart;
}

// Decides two things: which products are exempt from the head store's reduced entry ICMS, and
// which may be sold in fractions of a unit.
bool lubricant(Kind k) {
    return k == Kind::Oil || k == Kind::Grease || k == Kind::GreaseByMaker;
}

// These are counted in single pieces: small stocks and arrivals, one unit per line in the random
// sales, and assembly as a possible source of stock.
bool bicycleLike(Kind k) {
    return k == Kind::Bicycle || k == Kind::ElectricBicycle || k == Kind::AssemblyKit ||
           k == Kind::UsedBicycle;
}

// The expense rate of a row: its table's (0 NORMAL, then the promotion tables), the special
// lines' lower one, 10 for a used bicycle outside them.
int expenseRate(const Family& f, std::size_t row) {
    // Hundredths of a percent, indexed by row. Row 1 has the lowest rate in both lists: 13 %
    // against 17 % for a normal part, and 10 % against 15 % in a special line.
    constexpr int general[] = {1700, 1300, 1400, 1500, 1600, 1700};
    constexpr int special[] = {1500, 1000, 1200, 1300, 1300, 1400};
    if (specialLine(f.kind)) {
        return special[row];
    }
    return f.kind == Kind::UsedBicycle ? 1000 : general[row];
}

// Row 0 is the normal product and row t + 1 the copy in promotion table t. This short code goes
// into the product and previous price rows, while the promotion table rows take the long name from
// tableName(). Both lists and the expense rates must keep the same row order.
const char* tableCode(std::size_t row) {
    constexpr const char* codes[] = {"NR", "50", "60", "70", "80", "90"};
    return codes[row];
}

const char* tableName(std::size_t row) {
    constexpr const char* names[] = {"NORMAL", "50000", "60000", "70000", "80000", "90000"};
    return names[row];
}

// ---- A store ---------------------------------------------------------------------------------

// Price level (permille of the head store's), stock level (percent) and share of the sales.
struct StoreProfile {
    // A price level of 1020 makes the store's base prices 2 % higher than the head store's. A
    // stock level of 60 turns a drawn stock of 50 into 30; bicycles are not scaled by it.
    int priceLevel;
    int stockLevel;
    int salesShare;
};
// Indexed by the same store number as data::kStores, so both lists must keep one order. The
// assertion below compares only their lengths.
constexpr std::array<StoreProfile, 13> kProfiles{{
    {1000, 100, 4},  // VORTA
    {1020, 60, 1},
    {985, 80, 1},
    {1010, 70, 1},
    {1035, 90, 1},
    {975, 50, 1},
    {1045, 40, 1},
    {1030, 45, 1},
    {1040, 40, 1},
    {1050, 35, 1},
    {1025, 35, 1},
    {1005, 55, 1},
    {990, 50, 1},
}};
static_assert(kProfiles.size() == data::kStores.size());

constexpr const char* kUsers[] = {"DEMO", "ANA", "CARLOS", "MARCOS", "JULIANA"};
// The supplier code written with an arrival is the index in this list plus one. A name inserted in
// the middle therefore renumbers the suppliers after it.
constexpr const char* kSuppliers[] = {"DISTRIBUIDORA SAO JORGE LTDA",
                                      "MOTOPECAS PAULISTA",
                                      "RIDER COMPONENTES",
                                      "PNEUS RODAVIVA",
                                      "FLUIDOS DO VALE",
                                      "PEDALLA INDUSTRIA",
                                      "IMPORTADORA LESTE",
                                      "CORSA DISTRIBUIDORA"};
constexpr const char* kPurchaseNotes[] = {"COMPRAR EM DEZEMBRO", "AGUARDAR PROMOCAO DO FORNECEDOR",
                                          "FORA DE LINHA", "ESTOQUE MINIMO 10"};
constexpr const char* kObservations[] = {"PRODUTO DE GIRO", "CONFERIR MEDIDA NA ENTREGA",
                                         "VENDA SOMENTE NA LOJA"};

// The purchase data and entry taxes of a family in a store: what its calculation records hold.
struct Entry {
    // pedido is the order value and nf the invoice value; freight is reckoned on the first, the
    // other entry taxes on the second.
    std::int64_t pedido = 0, nf = 0;  // cents
    // Rates in hundredths of a percent, so 165 stands for 1.65 %. The exception is cat, which is
    // written to its column as a plain whole number.
    int ipi = 0, subst = 0, pis = 0, cofins = 0, frete = 0, icms = 0, icmsSaida = 0, cat = 100;
    // The amounts that belong to the rates above, in ten-thousandths. They go into the calculation
    // records, and those for ICMS, PIS and COFINS are also set against the taxes due on the sale.
    std::int64_t vIpi = 0, vSubst = 0, vPis = 0, vCofins = 0, vFrete = 0, vIcme = 0;
    std::int64_t fabrica = 0;  // ten-thousandths
};

// One stock movement, not necessarily a purchase: quant is negative for a return. A supplier code
// may be present while the supplier name is empty, which stands for a purchase recorded without
// its name.
struct Arrival {
    Date date;
    int quant = 0;
    std::string obs, fornecedor;
    std::optional<int> codFornecedor;
    bool counts = false;  // a purchase or an assembly: the product's last arrival is one of these
};

// Writes the whole content of one store and is used for a single write() call. The random members
// are consumed in the order in which the methods run, so even a reordering that looks harmless
// gives other rows for the same seed.
class StoreWriter {
  public:
    // The store number picks the code, the profile and both random streams, and must be a valid
    // index of data::kStores. Each column list fixes the order in which the methods below stream
    // their values. RowWriter throws when the count differs, but two swapped columns pass that
    // check, so a list and its << chain have to be edited together.
    StoreWriter(data::Connection& connection, const std::vector<Family>& catalogue,
                std::size_t store, std::uint32_t seed, const Date& today)
        : catalogue_(catalogue),
          code_(data::kStores[store].code),
          profile_(kProfiles[store]),
          today_(today),
          r_(seed, static_cast<std::uint32_t>(1 + store)),
          history_(seed, static_cast<std::uint32_t>(101 + store)),
          batch_(connection),
          produtos_(batch_, "Produtos", {"Codigo",        "Codigo_Referencia",
                                         "Nome",          "Tipo",
                                         "Cor",           "Cor_id",
                                         "Classe",        "Classe_id",
                                         "Estoque_Atual", "Estoque_Maximo",
                                         "Filo",          "Origem_Produto",
                                         "Fabricante",    "Fabricante_id",
                                         "Unidade",       "EAN",
                                         "Cest",          "NCM",
                                         "Tabela",        "cfop_dentro_uf",
                                         "cfop_fora_uf",  "icms_fuf_cpf",
                                         "icms_fuf_cnpj", "icms_duf_cpf",
                                         "icms_duf_cnpj", "Vorta1",
                                         "Vorta2",        "Vorta3",
                                         "Vorta4",        "Vorta5",
                                         "Vorta6",        "VortaAnt1",
                                         "VortaAnt2",     "VortaAnt3",
                                         "VortaAnt4",     "Querma1",
                                         "Querma2",       "Querma3",
                                         "Querma4",       "Quant1",
                                         "Quant2",        "Quant3",
                                         "Quant4",        "Embalagem",
                                         "Obs",           "ultima_chegada",
                                         "Dolar_Entrada", "Dolar_Entrada_Calculado",
                                         "Novidades",     "Custo_Filial",
                                         "Custo_Saida",   "Despesa",
                                         "Cat",           "IPI",
                                         "PIS",           "Cofins",
                                         "Preco_Fabrica", "Desconto",
                                         "Comissao",      "cst_icms",
                                         "cst_ipi",       "cst_pis",
                                         "cst_cofins",    "Calc_Auto",
                                         "Site"}),
          calculo_(batch_, "Calculo",
                   {"Codigo",
                    "Loja",
                    "Data",
                    "Hora",
                    "Usuario",
                    "Dt_Entrada",
                    "Nota_Fiscal",
                    "Pedido",
                    "IPI",
                    "Frete",
                    "Vlr_Frete",
                    "ICM_Entrada",
                    "CAT",
                    "ICM_Saida",
                    "Despesa",
                    "Custo_Saida",
                    "Lucro",
                    "Vlr_AVista",
                    "Vlr_30dd",
                    "Vlr_3060dd",
                    "Vlr_306090dd",
                    "Vlr_BALCAO1",
                    "Vlr_BALCAO2",
                    "Lancado",
                    "Vlr_IPI",
                    "Vlr_ICME",
                    "Substituicao",
                    "Pis",
                    "Cofins",
                    "Valor_Fabrica",
                    "Vlr_Filial",
                    "Vlr_ICMS",
                    "Vlr_PIS",
                    "Vlr_Cofins",
                    "Pis_Saida",
                    "Vlr_Financeiro",
                    "Cofins_Saida",
                    "IPI_Saida",
                    "Vlr_IPI_Saida",
                    "dola_negociado",
                    "dola_calculado",
                    "dola_pago",
                    "dola_recalculado",
                    "dola_dt_negociado",
                    "dola_dt_calculado",
                    "dola_dt_pago",
                    "dola_dt_recalculado",
                    "novo_calculo",
                    "calculo_lote",
                    "arquivo"}),
          log_(batch_, "log_calculo",
               {"codigo", "usuario", "data_hora", "Vlr_AVista", "Vlr_30dd", "Vlr_3060dd",
                "Vlr_306090dd", "Vlr_BALCAO1", "Vlr_BALCAO2", "Custo_Saida", "Lucro",
                "calculo_lote", "arquivo"}),
          promocao_(batch_, "N_Promocao",
                    {"produto", "flag1", "flag2", "flag3", "flag4", "flag5", "flag6", "flag_abc"}),
          compras_(batch_, "n_compras", {"produto", "flag1", "flag2", "flag3", "observacao"}),
          minimo_(batch_, "produtos_preco_minimo", {"produto", "valor", "valor2"}),
          tabela_(batch_, "Tabela",
                  {"Codigo", "Promocao", "Loja", "CodRef", "Valor1", "Valor2", "Valor3", "Valor4",
                   "Quant1", "Quant2", "Quant3", "Quant4", "Classe", "Nome", "Filo", "Titulo"}),
          anterior_(batch_, "preco_anterior",
                    {"codigo_promocional", "produto", "Data", "tabela", "promocao_n", "preco1",
                     "preco2", "preco3", "preco4", "preco5", "preco6", "custo_saida",
                     "custo_filial", "preco_fabrica", "estoque"}),
          entradas_(batch_, "entradas",
                    {"codpro", "data", "quant", "obs", "fornecedor", "cod_fornecedor"}),
          resumo_(batch_, "entradaresumo", {"id", "data", "quantidade", "estoque_anterior"}),
          pedidos_(batch_, "pedidos_mestre", {"pedido", "data", "tipo_pedido"}),
          linhas_(batch_, "pedidos_produtos",
                  {"cod_pedido", "codigo", "codigo_referencia", "tipo_pagamento", "quantidade",
                   "valor_unitario", "custo"}) {}

    std::size_t write(int salesLines) {
        // Sized before the loop because writeFamily() stores by index. Rows of copies that a
        // family lacks stay zero, and copyRow() keeps the sales away from them.
        cash_.resize(catalogue_.size());
        exitCost_.resize(catalogue_.size());
        for (std::size_t i = 0; i < catalogue_.size(); ++i) {
            writeFamily(i);
        }
        // Has to come after all the families, since an order line takes its price and cost from
        // what writeFamily() stored.
        writeSales(salesLines);
        // Commits the rows since the last full group of 5000. If something throws earlier, the
        // groups already committed stay in the database.
        batch_.finish();
        return batch_.rows();
    }

  private:
    bool isStore(std::string_view code) const { return code_ == code; }

    // ---- Families ----

    void writeFamily(std::size_t index) {
        // Order within a family matters. Prices depend only on the base, the exit cost needs both
        // the entry taxes and the cash price, and the product row needs the cost and the date of
        // the last arrival.
        const Family& f = catalogue_[index];
        const bool special = specialLine(f.kind);
        // Evaluated from left to right, with a cut to whole cents at each division. A cost of 5000
        // with a markup of 200 gives 10000, a price level of 1020 makes it 10200, and the last
        // factor moves it by up to 3 % either way.
        const std::int64_t base =
            f.cost * f.markup / 100 * profile_.priceLevel / 1000 * r_.between(970, 1030) / 1000;

        // The prices of each row: the normal product, then the copies by table.
        std::array<Prices, 6> prices{};
        prices[0] = termPrices(base, special);
        // The promotion tables start from 93 % of the cash price. With 9990 that is 9290: the
        // 50000 copy then sells at 8990, the 60000 copy at 9190 on every term, and the 70000 copy
        // starts at 9290. The 80000 copy repeats the prices of the 50000 one, and the 90000 copy
        // those of the normal product.
        const std::int64_t promo = prices[0][0] * 93 / 100;
        prices[1] = termPrices(promo * 97 / 100, special);
        prices[2].fill(snap(promo * 99 / 100));
        prices[3] = risingPrices(snapAtLeast(promo, prices[2][0]));
        prices[4] = prices[1];
        prices[5] = prices[0];

        const Entry entry = makeEntry(f);
        const std::vector<Arrival> arrivals = makeArrivals(f);
        int stock =
            bicycleLike(f.kind) ? r_.between(0, 8) : r_.between(0, 60) * profile_.stockLevel / 100;
        // About three families in a hundred get a negative stock, so that this case occurs in the
        // data too. Code that uses the stock further on has to cope with it, as the maximum stock
        // and the stock before an arrival do.
        if (r_.chance(3)) {
            stock = -r_.between(1, 3);
        }
        std::optional<Date> lastArrival;
        // The arrivals run from oldest to newest, so the last one that counts wins. If none
        // counts, the product's last arrival date stays null.
        for (const Arrival& a : arrivals) {
            if (a.counts) {
                lastArrival = a.date;
            }
        }

        // Product value only; the calculation records take theirs from the entry. The 30 % draw is
        // made just in SOLMI, and a family there that fails it still has the 5 % chance of a zero.
        const int cat = isStore("SOLMI") && r_.chance(30) ? 80 : (r_.chance(5) ? 0 : 100);
        for (std::size_t row = 0; row < 6; ++row) {
            // A zero in copies means that the family has no copy in that table. Row 0 is the
            // normal product, which is why the index into copies is one less than the row.
            const int code = row == 0 ? f.code : f.copies[row - 1];
            if (code == 0) {
                continue;
            }
            const std::int64_t cost = exitCost(f, entry, prices[row][0], expenseRate(f, row));
            cash_[index][row] = prices[row][0];
            exitCost_[index][row] = cost;
            writeProduct(f, code, row, prices[row], entry, cost, stock, lastArrival, cat);
        }
        writeArrivals(f, arrivals, stock);
        if (f.calculated) {
            writeCalculations(f, prices, entry);
        }
        writeFamilyRows(index, prices, stock);
    }

    Entry makeEntry(const Family& f) {
        Entry e;
        // The order value lies within 5 % of the catalogue cost. In seven cases out of ten the
        // invoice shows the same value, otherwise up to 10 % more, so the two bases of the tax
        // amounts can differ.
        e.pedido = f.cost * r_.between(950, 1050) / 1000;
        e.nf = r_.chance(70) ? e.pedido : e.pedido * r_.between(1000, 1100) / 1000;
        e.ipi = f.origem != 1 && r_.chance(25) ? r_.pick({500, 1000, 1500}) : 0;
        e.subst = f.cstIcms == "60" ? r_.pick({800, 1100, 1450, 1900}) : 0;
        e.pis = f.cstPis == "01" ? 165 : 0;
        e.cofins = f.cstPis == "01" ? 760 : 0;
        e.frete = r_.between(0, 10) * 50;
        // A product under substitution or a used bicycle brings no entry ICMS. The reduced 3.5 %
        // of the head store comes after this and replaces only a rate above zero, so those
        // products stay at zero.
        e.icms = e.subst > 0 || f.kind == Kind::UsedBicycle ? 0 : r_.pick({400, 700, 1200});
        if (isStore("VORTA") && f.filo != "M" && !lubricant(f.kind) && e.icms > 0) {
            e.icms = 350;
        }
        // Checked before the store rates, so a product with ICMS code 60 has no exit ICMS in any
        // store. Of the others, an import of line M in FERNOG pays 18.91 %, and the remaining
        // rates depend on the store and, in VORTA, on the line.
        if (f.cstIcms == "60") {
            e.icmsSaida = 0;
        } else if (isStore("FERNOG") && f.origem == 1 && f.filo == "M") {
            e.icmsSaida = 1891;
        } else if (isStore("VORTA")) {
            e.icmsSaida = f.filo == "M" ? 1000 : 710;
        } else {
            e.icmsSaida = isStore("KARVEL") ? 900 : 1200;
        }
        e.cat = isStore("SOLMI") ? 50 : 100;
        // Invoice value in ten-thousandths, to match the amounts from pct(). The IPI and
        // substitution amounts come first because the later ones include them in their base. With
        // an invoice of 10000 cents and neither of those two, PIS at 165 is 1000000 × 165 / 10000
        // = 16500, or 1.6500.
        const std::int64_t nf = e.nf * 100;
        e.vIpi = pct(e.nf, e.ipi);
        e.vSubst = pct(e.nf, e.subst);
        e.vPis = (nf + e.vIpi + e.vSubst) * e.pis / 10000;
        e.vCofins = (nf + e.vIpi + e.vSubst) * e.cofins / 10000;
        e.vFrete = (e.pedido * 100 + e.vSubst + e.vIpi) * e.frete / 10000;
        e.vIcme = (nf + e.vIpi) * e.icms / 10000;
        // Order value plus IPI, ICMS, substitution and freight. PIS and COFINS are left out here
        // and count only as credits in exitCost().
        e.fabrica = e.pedido * 100 + e.vIpi + e.vIcme + e.vSubst + e.vFrete;
        return e;
    }

    // Exit cost of a row sold at `cash` (ten-thousandths).
    static std::int64_t exitCost(const Family& f, const Entry& e, std::int64_t cash, int expense) {
        // Tax due on the sale less what was paid at entry. A credit larger than the tax gives
        // zero, never a negative amount that would lower the cost. With a factory value of
        // 60.0000, a cash price of 99.90, 17 % expense, 12 % exit ICMS, an entry ICMS of 7.0000
        // and no PIS or COFINS, the parts 60.0000 + 16.9830 + 4.9880 + 4.0159 make 85.9869.
        const std::int64_t icms = std::max<std::int64_t>(0, pct(cash, e.icmsSaida) - e.vIcme);
        const std::int64_t pis = std::max<std::int64_t>(0, pct(cash, f.pis) - e.vPis);
        const std::int64_t cofins = std::max<std::int64_t>(0, pct(cash, f.cofins) - e.vCofins);
        // IRPJ 1,8 %, CSLL 1,2 %, social security 1,02 %.
        return e.fabrica + pct(cash, expense) + icms + pis + cofins + pct(cash, 180 + 120 + 102);
    }

    void writeProduct(const Family& f, int code, std::size_t row, const Prices& p, const Entry& e,
                      std::int64_t cost, int stock, const std::optional<Date>& lastArrival,
                      int cat) {
        // Copies differ from the normal product in their code, table, prices, quantities and cost.
        // Name, class, stock and taxes are shared, and the family's code goes into the reference
        // column of all of them. The EAN is written for the normal product alone, so the copies
        // don't repeat it.
        const bool normal = row == 0;
        const bool imported = f.origem == 1;
        const int q = r_.between(1, 4);
        const std::array<int, 4> quant =
            normal ? std::array<int, 4>{q * 3, q * 3, q * 3, q * 3}
                   : (row == 1 ? std::array<int, 4>{1, 2, q + 2, q + 2}
                               : std::array<int, 4>{q, q + 1, q + 2, q + 3});
        const std::int64_t dollar = imported ? r_.between(500, 595) : 0;
        // The 30 day price plus 6 %. Four prices are made from it below: 4.5 % less, the price
        // itself, 2.5 % more and 5 % more. From 10490 they are 10619, 11119, 11396 and 11674; they
        // are not snapped.
        const std::int64_t outOfState = p[1] * 106 / 100;
        produtos_ << code << f.code << f.nome << f.tipo << f.cor << f.corId << f.classe
                  << f.classeId << stock << std::max(stock, 0) * 2 + 10 << f.filo << f.origem
                  << f.fabricante << f.fabricanteId << f.unidade
                  << (normal ? std::optional<std::string>(f.ean) : std::nullopt)
                  << optionalText(f.cest) << f.ncm << tableCode(row) << f.cfopDentro << f.cfopFora
                  << cents(1200) << cents(700) << cents(1800) << cents(1800);
        for (const std::int64_t price : p) {
            produtos_ << cents(price);
        }
        // The previous prices are 95 % of the first four, snapped again. A low price can come back
        // unchanged: 990 gives 940, which snaps to 990.
        for (std::size_t i = 0; i < 4; ++i) {
            produtos_ << cents(snap(p[i] * 95 / 100));
        }
        produtos_ << cents(outOfState - outOfState * 45 / 1000) << cents(outOfState)
                  << cents(outOfState + outOfState * 25 / 1000)
                  << cents(outOfState + outOfState * 5 / 100);
        for (const int n : quant) {
            produtos_ << n;
        }
        produtos_ << f.embalagem
                  << (r_.chance(5) ? std::optional<std::string>(r_.pick(kObservations))
                                   : std::nullopt)
                  << lastArrival << cents(dollar) << cents(dollar > 0 ? dollar + 12 : 0)
                  << (r_.chance(5) ? "S" : "N") << cents(e.fabrica / 100 * 108 / 100)
                  << Fixed{cost, 4} << cents(expenseRate(f, row));
        // A zero is stored as null half of the time, so readers of the column meet both forms. The
        // second draw is made only for a zero.
        if (cat == 0 && r_.chance(50)) {
            produtos_ << std::nullopt;
        } else {
            produtos_ << cat;
        }
        // The factory value is held in ten-thousandths and its column takes three decimals, hence
        // the division by ten.
        produtos_ << cents(f.ipi) << cents(f.pis) << cents(f.cofins) << Fixed{e.fabrica / 10, 3}
                  << cents(0) << cents(r_.between(1, 6) * 50) << f.cstIcms << f.cstIpi << f.cstPis
                  << f.cstCofins << optionalText(f.calcAuto) << optionalText(f.site);
        produtos_.end();
    }

    // Makes an empty text a null in the database instead of an empty string.
    static std::optional<std::string> optionalText(const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    }

    // The calculation records of every row of the family, with the entry data they share, and
    // who calculated them.
    void writeCalculations(const Family& f, const std::array<Prices, 6>& prices, const Entry& e) {
        // Day, time, user and batch file are drawn once and shared by all rows of the family, as
        // if they had been saved together. Showcase products get a fixed age of 20 days and the
        // user DEMO, which makes their last calculation predictable.
        const Date day = daysBefore(today_, f.showcase ? 20 : r_.between(1, 300));
        const data::TimeOfDay time{r_.between(8, 18), r_.between(0, 59), r_.between(0, 59)};
        const std::string user = f.showcase ? "DEMO" : r_.pick(kUsers);
        const Date entryDay = daysBefore(day, r_.between(0, 10));
        const bool batchRun = !f.showcase && r_.chance(20);
        const std::string file = "lista-" + std::to_string(r_.between(1, 40)) + ".xml";
        const bool imported = f.origem == 1;
        const std::int64_t negociado = imported ? r_.between(500, 580) : 0;
        const int ipiSaida = isStore("SOLMI") && imported ? f.ipi / 2 : 0;

        for (std::size_t row = 0; row < 6; ++row) {
            const int code = row == 0 ? f.code : f.copies[row - 1];
            if (code == 0) {
                continue;
            }
            const Prices& p = prices[row];
            const int expense = expenseRate(f, row);
            const std::int64_t cost = exitCost(f, e, p[0], expense);
            // The same three amounts that exitCost() adds up, worked out again because each has a
            // column of its own. A change to the formula there has to be made here too, or the
            // parts no longer add up to the stored cost.
            const std::int64_t icms = std::max<std::int64_t>(0, pct(p[0], e.icmsSaida) - e.vIcme);
            const std::int64_t pis = std::max<std::int64_t>(0, pct(p[0], f.pis) - e.vPis);
            const std::int64_t cofins = std::max<std::int64_t>(0, pct(p[0], f.cofins) - e.vCofins);
            // 100 - cost × 100 / price, in hundredths, rounded.
            const std::int64_t lucro = 10000 - (cost * 100 + p[0] / 2) / p[0];
            // The profit is negative when the cost exceeds the cash price. A cost of 85.9869 at a
            // price of 99.90 gives 10000 - 8607 = 1393, or 13.93 %. The division is defined
            // because a snapped price is at least 90.
            calculo_ << code << "TELURA" << at(day) << time << user << at(entryDay) << cents(e.nf)
                     << cents(e.pedido) << cents(e.ipi) << cents(e.frete) << Fixed{e.vFrete, 4}
                     << cents(e.icms) << e.cat << cents(e.icmsSaida) << cents(expense)
                     << Fixed{cost, 4} << cents(lucro);
            for (const std::int64_t price : p) {
                calculo_ << cents(price);
            }
            // Rates are written with two decimals and amounts with four, so similar column names
            // need care: Substituicao takes the rate and Vlr_Financeiro the substitution amount,
            // while Vlr_PIS is the entry credit and Pis_Saida the net tax on the sale. Vlr_Filial
            // is the factory value plus half of the net exit taxes.
            calculo_ << "SIM" << Fixed{e.vIpi, 4} << Fixed{e.vIcme, 4} << cents(e.subst)
                     << cents(e.pis) << cents(e.cofins) << Fixed{e.fabrica / 10, 3}
                     << cents((e.fabrica + (icms + pis + cofins) / 2) / 100) << Fixed{icms, 4}
                     << Fixed{e.vPis, 4} << Fixed{e.vCofins, 4} << Fixed{pis, 4}
                     << Fixed{e.vSubst, 4} << Fixed{cofins, 4} << cents(ipiSaida)
                     << Fixed{pct(p[0], ipiSaida), 4};
            if (imported) {
                calculo_ << cents(negociado) << cents(negociado + 8) << cents(negociado + 15)
                         << cents(negociado + 20) << at(daysBefore(entryDay, 30))
                         << at(daysBefore(entryDay, 20)) << at(daysBefore(entryDay, 5)) << at(day);
            } else {
                // Products that are not imported have zero dollar rates and this fixed date in the
                // four dollar columns, not null.
                const DateTime none = at({1900, 1, 1});
                calculo_ << cents(0) << cents(0) << cents(0) << cents(0) << none << none << none
                         << none;
            }
            calculo_ << "S";
            if (batchRun) {
                calculo_ << "S" << file;
            } else {
                calculo_ << std::nullopt << std::nullopt;
            }
            calculo_.end();

            // The schema's trigger trails every calculation record; some normal products were
            // calculated once before, by someone else, to the same figures.
            if (row == 0 && r_.chance(40)) {
                log_ << code << r_.pick(kUsers)
                     << at(daysBefore(day, r_.between(30, 200)), time.hour, time.minute);
                for (const std::int64_t price : p) {
                    log_ << cents(price);
                }
                log_ << Fixed{cost, 4} << cents(lucro) << std::nullopt << std::nullopt;
                log_.end();
            }
            // Once per family, for the normal product only, and from the final cost and price, so
            // that the earlier records lead up to them.
            if (row == 0 && f.showcase) {
                writeEarlierCalculations(code, p[0], cost, day, specialLine(f.kind));
            }
        }
    }

    // Half a year of earlier calculations of a showcase product before its last one, so that its
    // history has a shape: one about every two weeks, the exit cost climbing to today's as the
    // suppliers raise theirs, the cash price following it within a few percent, some saved by a
    // batch run. They come from a stream of their own, which leaves every other row as it was.
    void writeEarlierCalculations(int code, std::int64_t cash, std::int64_t cost, const Date& last,
                                  bool special) {
        constexpr int kEarlier = 12;
        // Runs from the oldest record to the newest. The steps of 14 days vary by at most 3 either
        // way, so two records are at least 8 days apart and stay in order.
        for (int i = kEarlier; i >= 1; --i) {
            const Date day = daysBefore(last, i * 14 + history_.between(-3, 3));
            // Starts at about 856 per mille for the oldest record and ends at about 988. With the
            // variation of 10 the highest possible value is 998, so no earlier cost factor reaches
            // today's. One step is 12, so a single record may still dip below the one before it.
            const std::int64_t rise = 1000 - i * 12 + history_.between(-10, 10);  // per mille
            const std::int64_t c = cost * rise / 1000;
            const Prices p =
                termPrices(cash * rise / 1000 * history_.between(970, 1030) / 1000, special);
            const std::int64_t lucro = 10000 - (c * 100 + p[0] / 2) / p[0];
            log_ << code << history_.pick(kUsers)
                 << at(day, history_.between(8, 18), history_.between(0, 59));
            for (const std::int64_t price : p) {
                log_ << cents(price);
            }
            log_ << Fixed{c, 4} << cents(lucro);
            if (history_.chance(30)) {
                log_ << "S"
                     << "lista-" + std::to_string(history_.between(1, 40)) + ".xml";
            } else {
                log_ << std::nullopt << std::nullopt;
            }
            log_.end();
        }
    }

    // Flags, minimum prices, promotion table entries and previous prices of the family.
    void writeFamilyRows(std::size_t index, const std::array<Prices, 6>& prices, int stock) {
        const Family& f = catalogue_[index];
        // A family with a promotion number gets its flags without a draw. Another one gets them in
        // 15 % of the cases, and its flag2 is then zero. The draws in the chain below run from
        // left to right, as C++17 orders the operands of <<.
        if (f.promoNumber > 0 || r_.chance(15)) {
            promocao_ << f.code << r_.between(0, 5) << f.promoNumber << r_.between(0, 9)
                      << r_.between(0, 9) << r_.between(0, 9) << r_.between(0, 9);
            if (r_.chance(60)) {
                promocao_ << std::string(1, static_cast<char>('A' + r_.between(0, 4)));
            } else {
                promocao_ << std::nullopt;
            }
            promocao_.end();
        }
        if (f.purchaseFlags) {
            compras_ << f.code;
            for (int i = 0; i < 3; ++i) {
                // Four equally likely contents for each flag: null, S, N and 1, so that readers of
                // these columns meet all of them.
                const int x = r_.between(0, 3);
                if (x == 0) {
                    compras_ << std::nullopt;
                } else {
                    compras_ << (x == 1 ? "S" : (x == 2 ? "N" : "1"));
                }
            }
            compras_ << r_.pick(kPurchaseNotes);
            compras_.end();
        }
        // The minimum is 85 % of the cash price, snapped: 9990 gives 8491 and then 8490. The
        // second minimum, from the 30 day price, is zero in about 30 % of the families, but
        // product 1000001 has both.
        if (f.minimumPrices) {
            // Below the prices, so that a save passes the check unless the user lowers them.
            minimo_ << f.code << cents(snap(prices[0][0] * 85 / 100))
                    << cents(f.code != 1000001 && r_.chance(30) ? 0
                                                                : snap(prices[0][1] * 85 / 100));
            minimo_.end();
        }

        // Promotion table: a share of the copies in their promotion (the showcase tyre's 50 000,
        // 80 000 and 90 000 copies always), a few entries that a save removes ('NULO'), and
        // title rows of batch runs on some normal products.
        for (std::size_t t = 0; t < kPromotionTables.size(); ++t) {
            const int code = f.copies[t];
            if (code == 0) {
                continue;
            }
            // Showcase families other than 1000001 are promoted in the 50000 table alone. For the
            // rest each copy is drawn on its own.
            const bool inPromotion = f.showcase
                                         ? (f.code == 1000001 ? t == 0 || t == 3 || t == 4 : t == 0)
                                         : r_.chance(40);
            const bool nulo = !inPromotion && !f.showcase && r_.chance(3);
            if (!inPromotion && !nulo) {
                continue;
            }
            // Prices are shifted by one because row 0 is the normal product. The entry carries the
            // copy's code and, as CodRef, the family's code, with four of the six prices.
            const Prices& p = prices[t + 1];
            tabela_ << code << (nulo ? "NULO" : tableName(t + 1)) << "TELURA" << f.code
                    << cents(p[0]) << cents(p[1]) << cents(p[2]) << cents(p[3]) << 1 << 2 << 3 << 3
                    << f.classe << f.nome << f.filo << std::nullopt;
            tabela_.end();
        }
        // A title row stands for the normal product and has only its code, store and title;
        // prices, quantities and descriptions are null.
        if (!f.showcase && r_.chance(1)) {
            tabela_ << f.code << "INDICAR"
                    << "TELURA" << f.code << std::nullopt << std::nullopt << std::nullopt
                    << std::nullopt << std::nullopt << std::nullopt << std::nullopt << std::nullopt
                    << std::nullopt << std::nullopt << std::nullopt << "CALCULO EM LOTE";
            tabela_.end();
        }

        if (f.code == 1000001 || r_.chance(5)) {
            // One date for the whole family, so that the previous prices of the product and its
            // copies form one set.
            const Date day = daysBefore(today_, r_.between(5, 60));
            for (std::size_t row = 0; row < 6; ++row) {
                const int code = row == 0 ? f.code : f.copies[row - 1];
                if (code == 0) {
                    continue;
                }
                anterior_ << code << f.code << day << tableCode(row) << 0;
                for (const std::int64_t price : prices[row]) {
                    anterior_ << cents(snap(price * 95 / 100));
                }
                // Uses the exit cost kept by writeFamily(), which therefore must have run its row
                // loop already. The factory price has three decimals: a cost of 6000 cents gives
                // 69000, or 69.000, which is 15 % more.
                anterior_ << Fixed{exitCost_[index][row] * 95 / 100, 4} << cents(f.cost * 108 / 100)
                          << Fixed{f.cost * 1150 / 100, 3} << stock;
                anterior_.end();
            }
        }
    }

    // ---- Arrivals ----

    std::vector<Arrival> makeArrivals(const Family& f) {
        const int n = f.showcase ? 4 : (r_.chance(55) ? r_.between(1, 4) : 0);
        std::vector<Arrival> arrivals;
        // The first arrival is the oldest and each next one is 20 to 120 days later. The lower
        // limit of 2 keeps dates out of the future, and several arrivals may share that day.
        // writeFamily() and writeArrivals() both rely on this order.
        int daysAgo = r_.between(300, 399);
        for (int i = 0; i < n; ++i) {
            Arrival a;
            a.date = daysBefore(today_, daysAgo);
            daysAgo = std::max(2, daysAgo - r_.between(20, 120));
            a.quant = bicycleLike(f.kind) ? r_.between(1, 6) : r_.between(2, 60);
            // A number from 0 to 99 that the branches below split into kinds. For bicycles the
            // first 50 are assemblies; for the rest all below 80 are purchases. Showcase products
            // get fixed values: the second arrival is a stock count and the other three count as
            // arrivals, so a last arrival is certain to exist.
            const int kind = f.showcase ? (i == 1 ? 90 : 0) : r_.between(0, 99);
            const int supplier = r_.between(0, static_cast<int>(std::size(kSuppliers)) - 1);
            if (bicycleLike(f.kind) && kind < 50) {
                a.obs = "MONTAGEM - ENTRADA";
                a.counts = true;
            } else if (kind < 80) {
                a.obs = "LANCAMENTO NF " + std::to_string(r_.between(10000, 999999));
                a.fornecedor = kSuppliers[supplier];
                a.codFornecedor = supplier + 1;
                a.counts = true;
            } else if (kind < 85) {
                // A purchase whose supplier was not recorded: the footer shows its note.
                a.obs = "LANCAMENTO NF " + std::to_string(r_.between(10000, 999999));
                a.codFornecedor = supplier + 1;
                a.counts = true;
            } else if (kind < 90) {
                a.obs = "LANCAMENTO AJUSTE";
            } else if (kind < 95) {
                a.obs = "BALANCO";
            } else {
                a.obs = "LANCAMENTO DEVOLUCAO";
                // A return leaves the store, so its quantity is negative and counts stays false.
                a.quant = -a.quant;
                a.fornecedor = kSuppliers[supplier];
                a.codFornecedor = supplier + 1;
            }
            arrivals.push_back(std::move(a));
        }
        return arrivals;
    }

    // In date order, so that the later arrival has the greater id; the last purchase or assembly
    // also goes into entradaresumo with the stock before it.
    void writeArrivals(const Family& f, const std::vector<Arrival>& arrivals, int stock) {
        const Arrival* last = nullptr;
        for (const Arrival& a : arrivals) {
            entradas_ << f.code << a.date << a.quant << a.obs << a.fornecedor << a.codFornecedor;
            entradas_.end();
            if (a.counts) {
                last = &a;
            }
        }
        if (last != nullptr) {
            // The stock before the arrival is estimated from today's stock: with 30 now and 12
            // received it lies between 18 and 23. It is never below zero, even when the stock is
            // negative.
            resumo_ << f.code << last->date << last->quant
                    << std::max(0, stock - last->quant + r_.between(0, 5));
            resumo_.end();
        }
    }

    // ---- Sales ----

    struct Line {
        // Index into the catalogue, and into cash_ and exitCost_. Together with the row it must
        // name a product that exists, which is why rows of copies are chosen through copyRow().
        std::size_t family;
        std::size_t row;
        // Zero for a transfer between stores, 1 to 5 for a sale.
        int pag;
        std::int64_t milli;  // quantity in thousandths
    };

    void writeOrder(const Date& day, const char* type, const std::vector<Line>& lines) {
        // Orders are numbered from 1 in the order of writing. The order row goes in before its
        // lines, which refer to this number.
        const int pedido = ++orders_;
        pedidos_ << pedido << day << type;
        pedidos_.end();
        for (const Line& l : lines) {
            const Family& f = catalogue_[l.family];
            const int code = l.row == 0 ? f.code : f.copies[l.row - 1];
            // The unit price is up to 5 % below the cash price, whatever the kind of payment, and
            // the cost varies by 2 % around the stored one.
            const std::int64_t price = cash_[l.family][l.row] * r_.between(950, 1000) / 1000;
            const std::int64_t cost = exitCost_[l.family][l.row] * r_.between(980, 1020) / 1000;
            linhas_ << pedido << code << f.code << l.pag << Fixed{l.milli, 3} << cents(price)
                    << Fixed{cost, 4};
            linhas_.end();
            ++lines_;
        }
    }

    std::size_t copyRow(const Family& f, std::size_t table) const {
        // Falls back to the normal product when the family has no copy in that table, so a sale is
        // written either way and never with a zero code or price.
        return f.copies[table] != 0 ? table + 1 : 0;
    }

    void writeSales(int salesLines) {
        // Every showcase family sells in each window of the footer, in the normal and the
        // promotion columns, paid in cash and otherwise, and moves between stores.
        for (std::size_t i = 0; i < catalogue_.size() && catalogue_[i].showcase; ++i) {
            // The loop ends at the first family that is not a showcase one, so these must stand at
            // the head of the catalogue. Each gets ten orders of one line, even if that is more
            // than the number of sales lines asked for.
            const Family& f = catalogue_[i];
            const auto sale = [&](int daysAgo, std::size_t row, int pag, std::int64_t milli,
                                  const char* type = "VENDA") {
                writeOrder(daysBefore(today_, daysAgo), type, {{i, row, pag, milli}});
            };
            sale(3, 0, 1, 2000);
            sale(10, copyRow(f, 0), 2, 1000);
            sale(15, copyRow(f, 4), 1, 1000);
            sale(25, 0, 0, 3000, "TRANSFERENCIA");
            sale(45, 0, 3, 1000);
            sale(60, copyRow(f, 2), 4, 1500);
            sale(100, 0, 1, 1000);
            sale(150, copyRow(f, 1), 0, 2000, "TRANSFERENCIA");
            sale(200, 0, 2, 4000);
            sale(380, 0, 1, 1000);
        }

        // The rest: orders of one to four lines over the last 400 days, most products selling
        // little and a few a lot.
        const int families = static_cast<int>(catalogue_.size());
        std::vector<Line> lines;
        // The showcase lines count towards the total. Orders have 2.5 lines on average, so two
        // fifths of the lines estimate the number of orders: 5800 lines give 2320.
        const int remaining = std::max(0, salesLines - lines_);
        const int orders = std::max(1, remaining * 2 / 5);
        for (int o = 0; lines_ < salesLines; ++o) {
            // Spreads the estimated orders evenly from 399 days ago to today; of 2320 orders,
            // number 1160 falls 199 days back. If the draws lead to more orders than estimated,
            // the extra ones are dated today.
            const int daysAgo = std::max(0, 399 - static_cast<int>(std::int64_t{o} * 400 / orders));
            const int kind = r_.between(0, 99);
            // Of a hundred orders about 4 are transfers, 16 counter sales and 80 ordinary sales.
            const bool transfer = kind < 4;
            const char* type = transfer ? "TRANSFERENCIA" : (kind < 20 ? "BALCAO" : "VENDA");
            // Limited to what is still needed, so the total ends exactly at the number asked for.
            const int count = std::min(r_.between(1, 4), salesLines - lines_);
            lines.clear();
            for (int n = 0; n < count; ++n) {
                // Half of the draws fall in the first quarter of the catalogue, so a family's
                // position decides how well it sells. The catalogue must not be empty here.
                const auto family = static_cast<std::size_t>(r_.skewed(families));
                const Family& f = catalogue_[family];
                std::size_t row = 0;
                if (r_.chance(30)) {
                    row = copyRow(f, static_cast<std::size_t>(r_.between(0, 4)));
                }
                // Repeated entries act as weights: kind 1 has three chances in eight, kind 2 has
                // two, and the others one each.
                const int pag = transfer ? 0 : r_.pick({1, 1, 1, 2, 2, 3, 4, 5});
                std::int64_t milli = 1000;
                // One lubricant line in five is sold in quarters, from 0.5 to 2.5 units. The other
                // lubricant lines take the next branch, like parts, with 1 to 6 whole units and
                // small numbers more frequent.
                if (lubricant(f.kind) && r_.chance(20)) {
                    milli = r_.between(2, 10) * 250;
                } else if (!bicycleLike(f.kind)) {
                    milli = (1 + r_.skewed(6)) * 1000;
                }
                lines.push_back({family, row, pag, milli});
            }
            writeOrder(daysBefore(today_, daysAgo), type, lines);
        }
    }

    // Held by reference, so the caller's catalogue has to outlive the writer.
    const std::vector<Family>& catalogue_;
    std::string_view code_;
    StoreProfile profile_;
    Date today_;
    Random r_;
    Random history_;  // the showcase products' earlier calculations
    // Declared before the row writers, because members are built in this order and each writer
    // prepares its query on the batch's connection and transaction.
    Batch batch_;
    RowWriter produtos_, calculo_, log_, promocao_, compras_, minimo_, tabela_, anterior_,
        entradas_, resumo_, pedidos_, linhas_;
    // Per family and row (normal, then the copies by table): cash price and exit cost.
    std::vector<std::array<std::int64_t, 6>> cash_, exitCost_;
    int orders_ = 0;
    // Lines written so far, the showcase ones included; writeSales() stops when it reaches the
    // target.
    int lines_ = 0;
};

}  // namespace

// Built on the first call and then shared. The three ranges give 100, 180 and 80 points with steps
// of 1, 5 and 50 units of money, 360 in all. They follow each other in ascending order without
// repeats, which the binary search in snap() depends on.
const std::vector<std::int64_t>& standardPricePoints() {
    static const std::vector<std::int64_t> points = [] {
        std::vector<std::int64_t> v;
        for (std::int64_t c = 90; c <= 9990; c += 100) {
            v.push_back(c);
        }
        for (std::int64_t c = 10490; c <= 99990; c += 500) {
            v.push_back(c);
        }
        for (std::int64_t c = 104990; c <= 499990; c += 5000) {
            v.push_back(c);
        }
        return v;
    }();
    return points;
}

// The dates are counted back from today, so the same seed on another day gives rows with other
// dates. The result counts the rows inserted here, not those that triggers add.
std::size_t writeStore(data::Connection& connection, const std::vector<Family>& catalogue,
                       std::size_t storeIndex, int salesLines, std::uint32_t seed,
                       const platform::Date& today) {
    StoreWriter writer(connection, catalogue, storeIndex, seed, today);
    return writer.write(salesLines);
}

std::size_t writeSupport(data::Connection& connection, const std::string& userName) {
    Batch batch(connection);
    RowWriter propriedade(batch, "Propriedade", {"ID", "NOME", "VALOR"});
    // The user names of a right, the demo user among them, each once.
    const auto users = [&](std::initializer_list<std::string_view> others) {
        // The names are joined with semicolons, and the comparison is exact, including upper and
        // lower case. For DEMO the list ANA becomes ANA;DEMO; for ANA it stays as it is.
        std::string text;
        bool named = false;
        for (std::string_view u : others) {
            named = named || u == userName;
            text += (text.empty() ? "" : ";") + std::string(u);
        }
        return named ? text : text + ";" + userName;
    };
    const struct {
        int id;
        const char* nome;
        std::string valor;
    } rights[] = {
        {1, "PERMISSAO_CALCULO", users({"ANA", "CARLOS", "MARCOS"})},
        {2, "PERMISSAO_CALCULO_50000", users({"ANA"})},
        {3, "PERMISSAO_CALCULO_NEGATIVO", users({"MARCOS"})},
        // The promotion numbers between the brackets are restricted to the users after the comma.
        {4, "PERMISSAO_CALCULO_PROMOCOES", "PROMOCOES RESTRITAS: [12;15], " + users({"ANA"})},
        // A row that no longer counts.
        {-1, "PERMISSAO_CALCULO_NEGATIVO", "ESTAGIARIO"},
        {5, "EMPRESA", "TELURA COMERCIO DE PECAS LTDA"},
        {6, "VERSAO_BANCO", "3.12"},
    };
    for (const auto& r : rights) {
        propriedade << r.id << r.nome << r.valor;
        propriedade.end();
    }
    // A second writer on the same batch. Both tables together stay far below 5000 rows, so nothing
    // is committed before finish() and the support data arrives as a whole.
    RowWriter padrao(batch, "VALORES_PADRAO", {"VALOR"});
    for (const std::int64_t c : standardPricePoints()) {
        padrao << cents(c);
        padrao.end();
    }
    // Values entered twice, as happens in a table kept by hand.
    for (const std::int64_t c : {990, 1990, 9990}) {
        // All three values are standard points already, so the table ends up with 363 rows for 360
        // different prices, and whoever reads it has to expect duplicates.
        padrao << cents(c);
        padrao.end();
    }
    batch.finish();
    return batch.rows();
}

}  // namespace pravec::demo
