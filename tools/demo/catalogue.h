#pragma once
// The product catalogue that every store of the demo installation shares: product families (a
// normal product and its promotional copies) with names, classes, lines, origins and tax codes.
// Prices and stock are the stores' own (store_data.cpp).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pravec::demo {

// What the pricing rules tell apart in a product.
enum class Kind {
    Tyre,             // name begins with PNEU
    TyreWithTube,     // PNEU ... CAMARA: a tyre, not an inner tube
    InnerTube,        // name begins with CAMARA
    BicycleTube,      // CAMARA ... BICICLETA
    Oil,              // OLEO ...
    Grease,           // GRAXA ...
    GreaseByMaker,    // GRAXA only in the manufacturer's name
    Bicycle,          // BICICLETA ...
    ElectricBicycle,  // BICICLETA ... ELETRICA
    AssemblyKit,      // KIT MONT...
    Paint,            // TINTA ...
    UsedBicycle,      // class 1016
    HandCart,         // CARRO MAO
    BicyclePart,      // a part whose name mentions BICICLETA
    Part,             // everything else
};

// The promotion tables in the order of their code ranges: 50 000, 60 000, 70 000, 80 000, 90 000.
inline constexpr std::array<int, 5> kPromotionTables{50000, 60000, 70000, 80000, 90000};

struct Family {
    int code = 0;  // the normal product's code, 1 000 000 ... 4 999 999
    // The copies' codes by promotion table (kPromotionTables order), 0 where there is none.
    std::array<int, 5> copies{};
    Kind kind = Kind::Part;
    bool showcase = false;

    std::string nome, tipo, cor, classe, fabricante, filo, unidade, embalagem;
    int corId = 0, classeId = 0, fabricanteId = 0;
    int origem = 0;  // 1: imported
    std::string ean, cest, ncm, cfopDentro, cfopFora;
    std::string cstIcms, cstIpi, cstPis, cstCofins;
    int ipi = 0, pis = 0, cofins = 0;  // exit rates in hundredths of a percent
    std::string calcAuto;              // "SIM", "NAO" or empty (null)
    std::string site;                  // "S", "N" or empty (null)
    std::int64_t cost = 0;             // purchase cost in cents, before the stores' own costs
    int markup = 0;                    // price over cost, in percent
    bool calculated = false;           // has calculation records
    bool minimumPrices = false;
    int promoNumber = 0;         // flag 2 of n_promocao; 0 with no row
    bool purchaseFlags = false;  // a row in n_compras
};

// The catalogue of `products` families: the showcase families first, then made-up ones from the
// seed. Deterministic.
std::vector<Family> makeCatalogue(int products, std::uint32_t seed);

// The code of the copy in promotion table `table` (index into kPromotionTables) of a normal code
// when the copy follows the usual numbering: the same last six digits in the table's range.
inline int usualCopyCode(int normalCode, std::size_t table) {
    return static_cast<int>(5000000 + 1000000 * table) + normalCode % 1000000;
}

}  // namespace pravec::demo
