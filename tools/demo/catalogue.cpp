/*
 * Builds the demonstration product catalogue: a fixed table of showcase families first, then
 * random ones until the requested number is reached. Each family goes through describe, which
 * draws what its kind decides, and then finish, which derives the codes and taxes that depend on
 * those fields; showcase rows overwrite some fields between the two. One generator serves the
 * whole run, so an added, removed or reordered draw changes what comes after it for the same seed.
 * showcaseFamilies lists the codes and descriptions of the same table.
 */
#include "catalogue.h"

#include <stdexcept>
#include <string_view>

#include "demo_installation.h"
#include "random.h"

namespace pravec::demo {

namespace {

constexpr std::uint32_t kCatalogueStream = 0xCA7A;

// Copies by promotion table, as bits: 50 000 is 1, 60 000 is 2, 70 000 is 4, 80 000 is 8,
// 90 000 is 16.
constexpr unsigned kAllCopies = 31;

// One hand-written row. Its name, line, origin and tax codes replace what describe drew, while
// cost, unit and markup stay as drawn for the kind.
struct ShowcaseProduct {
    int code;
    Kind kind;
    std::string_view nome;
    std::string_view fabricante;  // empty: one of the kind's
    std::string_view filo;
    int origem;
    std::string_view cstIcms;
    std::string_view cstPis;
    // Bit t stands for entry t of kPromotionTables: 1 | 4 | 16 gives copies in the first, third
    // and fifth tables.
    unsigned copies;
    bool calculated;
    bool minimumPrices;
    std::string_view calcAuto;
    int promoNumber;
    // The same set as `copies`, written out for the reader, as "50 80" for 1 | 8. Nothing derives
    // one from the other, so the two must be changed together.
    std::string_view copiesText;
    std::string_view shows;
};

// clang-format off
constexpr ShowcaseProduct kShowcase[] = {
    {1000001, Kind::Tyre, "PNEU 90/90-18 TRASEIRO CITY", "", "M", 0, "60", "04", kAllCopies, true, true, "SIM", 7,
     "50 60 70 80 90", "pneu de moto (Filo M) com cópias em todas as tabelas de promoção, preços mínimos, vendas, transferências e entradas"},
    {1000002, Kind::TyreWithTube, "PNEU 2.75-18 C/ CAMARA DIANTEIRO", "", "M", 0, "60", "04", 1 | 8, true, false, "SIM", 0,
     "50 80", "pneu cujo nome cita CAMARA mais adiante: um pneu, não uma câmara de ar"},
    {1000003, Kind::InnerTube, "CAMARA AR 18 2.75/3.00 BICO TR4", "", "M", 0, "60", "04", 2, true, false, "SIM", 0,
     "60", "câmara de ar da linha de motos"},
    {1000004, Kind::BicycleTube, "CAMARA AR BICICLETA 26X1.95 BICO FINO", "", "B", 0, "60", "04", 1, true, false, "SIM", 0,
     "50", "câmara de ar de bicicleta (Filo B, BICICLETA no nome)"},
    {1000005, Kind::Tyre, "PNEU 26X1.95 BICICLETA CRAVO", "", "B", 0, "60", "04", 4, true, false, "SIM", 0,
     "70", "pneu cujo Filo não é M nem O"},
    {1000006, Kind::Tyre, "PNEU 4.00-8 CARGA", "", "O", 0, "60", "04", 0, true, false, "SIM", 0,
     "", "pneu com Filo O"},
    {1000007, Kind::Oil, "OLEO MOTOR 4T 20W50 1L", "", "M", 0, "60", "04", 1 | 4, true, true, "SIM", 0,
     "50 70", "óleo de motor da linha de motos"},
    {1000008, Kind::Grease, "GRAXA ROLAMENTO AZUL 500G", "", "O", 0, "60", "04", 0, true, false, "SIM", 0,
     "", "graxa"},
    {1000009, Kind::GreaseByMaker, "LUBRIFICANTE CORRENTE SPRAY 300ML", "GRAXAS SULINAS LTDA", "A", 0, "60", "04", 0, true, false, "SIM", 0,
     "", "lubrificante que só o nome do fabricante (GRAXA) faz graxa"},
    {1000010, Kind::Bicycle, "BICICLETA ARO 29 MTB 21V ALUMINIO", "", "B", 0, "00", "01", 1 | 4 | 16, true, true, "SIM", 3,
     "50 70 90", "bicicleta"},
    {1000011, Kind::ElectricBicycle, "BICICLETA ARO 26 ELETRICA 350W 36V", "", "B", 1, "00", "01", 1, true, false, "SIM", 0,
     "50", "bicicleta elétrica importada, com cotações do dólar"},
    {1000012, Kind::AssemblyKit, "KIT MONTAGEM BICICLETA ARO 29", "", "B", 0, "00", "01", 0, true, false, "SIM", 0,
     "", "kit de montagem (KIT MONT)"},
    {1000013, Kind::Paint, "TINTA SPRAY PRETO FOSCO 400ML", "", "M", 0, "00", "01", 0, true, false, "SIM", 0,
     "", "tinta da linha de motos"},
    {1000014, Kind::UsedBicycle, "BICICLETA USADA ARO 26 REVISADA", "", "B", 0, "00", "01", 0, true, false, "SIM", 0,
     "", "bicicleta usada (classe 1016)"},
    {1000015, Kind::HandCart, "CARRO MAO CONSTRUCAO 60L PNEU MACICO", "", "O", 0, "00", "01", 0, true, false, "SIM", 0,
     "", "carrinho de mão (CARRO MAO)"},
    {1000016, Kind::Part, "PASTILHA FREIO DIANTEIRA CG 160", "", "M", 1, "00", "04", 1 | 8, true, false, "SIM", 0,
     "50 80", "peça importada da linha de motos, com cotações do dólar"},
    {1000017, Kind::Part, "CORRENTE 428H 118L", "", "M", 0, "60", "01", 1, false, false, "SIM", 0,
     "50", "peça nunca calculada"},
    {1000018, Kind::Part, "RETROVISOR ESQUERDO UNIVERSAL", "", "A", 0, "60", "04", 4, true, false, "SIM", 12,
     "70", "produto numa promoção restrita (promoção numérica 12)"},
    {1000019, Kind::BicyclePart, "PEDAL BICICLETA ALUMINIO", "", "B", 0, "00", "01", 0, true, false, "SIM", 0,
     "", "peça cujo nome cita BICICLETA"},
    {1000020, Kind::Part, "VELA IGNICAO CG 150", "", "M", 2, "60", "04", 1 | 2, true, false, "NAO", 0,
     "50 60", "família fora das promoções (Entrar nas Promocoes NAO)"},
    {4999999, Kind::Part, "CABO ACELERADOR FAN 125", "", "M", 0, "60", "04", 0, true, false, "SIM", 0,
     "", "o último código normal"},
};
// clang-format on

// The first code of the made-up families, and the step between them: the gaps are codes that
// do not exist, and a copy numbered one past the usual code can never meet another's.
constexpr int kFirstCode = 1000100;
// Families get 1000100, 1000103, 1000106 and so on. With the largest catalogue the last one is
// 1000100 + 3 * 299978 = 1900034, so these codes meet neither the showcase codes below them nor
// 4999999 above.
constexpr int kCodeStep = 3;

// The kinds of the made-up families, with their weights.
struct KindWeight {
    Kind kind;
    int weight;
};
// The weights add up to 100 and so read as percentages, but drawKind sums them itself and does not
// depend on that total.
constexpr KindWeight kKindWeights[] = {
    {Kind::Part, 40},           {Kind::Tyre, 11},         {Kind::TyreWithTube, 3},
    {Kind::InnerTube, 6},       {Kind::BicycleTube, 2},   {Kind::Oil, 6},
    {Kind::Grease, 2},          {Kind::GreaseByMaker, 1}, {Kind::Bicycle, 6},
    {Kind::ElectricBicycle, 2}, {Kind::AssemblyKit, 2},   {Kind::Paint, 4},
    {Kind::UsedBicycle, 2},     {Kind::HandCart, 1},      {Kind::BicyclePart, 12},
};

Kind drawKind(Random& r) {
    int total = 0;
    for (const auto& k : kKindWeights) {
        total += k.weight;
    }
    // x falls somewhere in the weights laid end to end, and the loop takes off one weight at a
    // time. With x = 52, Part leaves 12, Tyre leaves 1, and 1 is below 3, so the kind is
    // TyreWithTube.
    int x = r.between(0, total - 1);
    for (const auto& k : kKindWeights) {
        if (x < k.weight) {
            return k.kind;
        }
        x -= k.weight;
    }
    // Not reached while x is below the total; it gives the function a value on every path.
    return Kind::Part;
}

// This list and those after it are drawn from by the seeded generator, so changing or reordering
// entries gives a different catalogue for the same seed. These sizes serve both tyre kinds.
constexpr std::string_view kMotoTyreSizes[] = {"90/90-18",  "100/80-17", "80/100-18", "2.75-18",
                                               "3.00-18",   "110/90-17", "90/90-19",  "140/70-17",
                                               "120/80-18", "80/100-14", "60/100-17"};
// Shared by bicycle tyres and bicycle inner tubes.
constexpr std::string_view kBikeTyreSizes[] = {"26X1.95", "29X2.10", "700X35C",
                                               "20X1.75", "24X1.95", "16X1.75"};
constexpr std::string_view kCargoTyreSizes[] = {"4.00-8", "3.50-8", "3.25-8", "4.10/3.50-4"};
constexpr std::string_view kTreads[] = {"DIANTEIRO", "TRASEIRO", "SPORT", "TRILHA",
                                        "CITY",      "MIXED",    "CRAVO"};
constexpr std::string_view kTubeSizes[] = {"18 2.75/3.00", "17 2.50/2.75", "19 90/90",
                                           "21 3.00",      "14 90/90",     "16 3.00"};
constexpr std::string_view kOils[] = {"MOTOR 4T 20W50",
                                      "MOTOR 4T 10W30 SINTETICO",
                                      "MOTOR 2T MISTURA",
                                      "CAMBIO 80W90",
                                      "SUSPENSAO 10W",
                                      "CORRENTE",
                                      "MOTOR 4T 15W40 SEMISSINTETICO"};
constexpr std::string_view kOilSizes[] = {"1L", "500ML", "200ML", "4L"};
constexpr std::string_view kGreases[] = {"ROLAMENTO AZUL", "CHASSIS", "LITIO BRANCA", "GRAFITADA",
                                         "MULTIUSO"};
constexpr std::string_view kGreaseSizes[] = {"500G", "1KG", "100G", "250G"};
// None of these contains GRAXA, because for GreaseByMaker only the maker's name may carry it.
constexpr std::string_view kSprays[] = {"CORRENTE SPRAY", "CABOS SPRAY", "MULTIUSO SPRAY",
                                        "SILICONE SPRAY"};
constexpr std::string_view kBicycles[] = {
    "29 MTB 21V ALUMINIO", "26 MTB 18V", "20 INFANTIL",  "16 INFANTIL C/ RODINHA",
    "700 SPEED 16V",       "24 MTB 21V", "26 CARGUEIRA", "29 MTB 24V HIDRAULICO"};
// These entries carry their own ARO, unlike kBicycles, whose entries start at the wheel size;
// describe puts the matching prefix before each.
constexpr std::string_view kEbikes[] = {"ARO 26 ELETRICA 350W 36V", "ARO 29 ELETRICA 500W 48V",
                                        "ARO 20 DOBRAVEL ELETRICA 250W", "ARO 26 ELETRICA 800W"};
constexpr std::string_view kKitSizes[] = {"29", "26", "20", "24"};
// The volume is part of the entry here, whereas oils and greases draw their size from a separate
// list.
constexpr std::string_view kPaints[] = {"SPRAY PRETO FOSCO 400ML", "SPRAY ALUMINIO 400ML",
                                        "SPRAY VERMELHO 400ML",    "ESMALTE AZUL 900ML",
                                        "SPRAY VERNIZ 300ML",      "SPRAY PRETO BRILHO 400ML"};
constexpr std::string_view kUsedBikes[] = {"26 REVISADA", "29 MTB", "20 INFANTIL", "24 URBANA"};
constexpr std::string_view kCarts[] = {"CONSTRUCAO 60L PNEU MACICO", "JARDIM 45L PNEU C/ CAMARA",
                                       "REFORCADO 90L PNEU MACICO"};
constexpr std::string_view kBikeParts[] = {"PEDAL",    "SELIM",   "CAMPAINHA", "GUIDAO", "PARALAMA",
                                           "CORRENTE", "CATRACA", "CANOTE",    "MANOPLA"};
// Each entry begins with BICICLETA, so every drawn bicycle part has that word in its name without
// being a bicycle.
constexpr std::string_view kBikePartKinds[] = {"BICICLETA ALUMINIO", "BICICLETA ARO 26",
                                               "BICICLETA ARO 29", "BICICLETA UNIVERSAL"};
constexpr std::string_view kParts[] = {
    "PASTILHA FREIO",    "CORRENTE 428H",    "KIT RELACAO",     "RETROVISOR",   "CABO EMBREAGEM",
    "CABO ACELERADOR",   "LAMPADA FAROL H4", "VELA IGNICAO",    "MANETE FREIO", "FILTRO AR",
    "ROLAMENTO RODA",    "JUNTA CABECOTE",   "PISCA",           "BAU 45L",      "CAPACETE ABERTO",
    "LUVA MOTOCICLISTA", "PARAFUSO ESCAPE",  "BATERIA 12V 5AH", "AMORTECEDOR",  "PEDALEIRA"};
constexpr std::string_view kModels[] = {"CG 160",   "CG 150",     "FAN 125",   "BIZ 125",
                                        "XRE 300",  "FACTOR 150", "YBR 125",   "TITAN 160",
                                        "BROS 160", "NXR 150",    "UNIVERSAL", "POP 110"};
constexpr std::string_view kTipos[] = {"NACIONAL", "PADRAO", "REFORCADO", "ORIGINAL", "PARALELO"};
// The position gives the colour's id in finish: SEM COR is 1, PRETO is 2. New colours belong at
// the end if the existing ids are to stay.
constexpr std::string_view kCores[] = {"SEM COR", "PRETO", "VERMELHO", "AZUL", "BRANCO", "PRATA"};

// finish turns a maker's name into its id by hashing, so respelling a maker changes its id, while
// moving it in the list does not.
constexpr std::string_view kTyreMakers[] = {"PNEUS RODAVIVA", "TRILHA BORRACHAS", "METRO PNEUS",
                                            "SERRANA RUBBER"};
constexpr std::string_view kOilMakers[] = {"LUBRIMAX", "MOTORLUB", "FLUIDOS DO VALE"};
constexpr std::string_view kBikeMakers[] = {"PEDALLA", "RODA LIVRE BIKES", "ARO NORTE"};
constexpr std::string_view kEbikeMakers[] = {"ELETRA BIKES", "VOLTAGEM MOBILIDADE"};
constexpr std::string_view kPaintMakers[] = {"COLORSUL", "CROMATICA"};
constexpr std::string_view kPartMakers[] = {
    "MOTOPECAS PAULISTA",  "RIDER COMPONENTES", "FRENAX", "ILUMIX",
    "CORSA DISTRIBUIDORA", "VALE AUTOPECAS"};
constexpr std::string_view kToolMakers[] = {"FERRAGENS CAMPO", "OBRA FORTE"};

// Joins with single spaces and skips empty parts, so a missing part leaves no double or trailing
// space.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view p : parts) {
        if (!p.empty()) {
            text += (text.empty() ? "" : " ") + std::string(p);
        }
    }
    return text;
}

// The EAN-13 of a code, with the Brazilian prefix and its check digit.
std::string eanOf(int code) {
    // Adding 100000000 pads the code to exactly nine digits: 1000100 becomes 101000100, and with
    // the prefix 789101000100, the twelve digits that the check digit covers.
    std::string digits = "789" + std::to_string(100000000 + code % 100000000).substr(0, 9);
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        // Weights 1 and 3 alternate from the left. For 789101000100 the sum is 49.
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // A sum of 49 gives 10 - 9 = 1, hence 7891010001001. The outer % 10 is for sums that are
    // multiples of ten, where the digit must be 0 and not 10.
    digits.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
    return digits;
}

// A hash that is the same everywhere (std::hash is not).
std::uint32_t fnv1a(std::string_view text) {
    // 32-bit FNV-1a. The product wraps modulo 2^32 by design, and reading the characters as
    // unsigned char keeps bytes above 0x7F from being sign-extended differently from one platform
    // to another.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// Fills what the kind decides: name (made up), class, maker, line, unit, costs and taxes.
void describe(Family& f, Random& r) {
    // Tyre and Part leave the class unset, since it depends on a line that a showcase row may
    // still replace; finish fills it. Kinds without a cest here leave that field as Family made
    // it.
    switch (f.kind) {
        case Kind::Tyre: {
            // One draw picks the line: 0 to 74 is a motorcycle tyre, 75 to 84 a cargo tyre and 85
            // to 99 a bicycle tyre, each with its own name pattern and cost range.
            const int line = r.between(0, 99);
            if (line < 75) {
                // The elements of a braced list are evaluated from left to right, so the size is
                // drawn before the tread with every compiler. Ordinary function arguments have no
                // such order, and the same seed could then give other names.
                f.nome = join({"PNEU", r.pick(kMotoTyreSizes), r.pick(kTreads)});
                f.filo = "M";
                f.cost = r.between(8000, 45000);
            } else if (line < 85) {
                f.nome = join({"PNEU", r.pick(kCargoTyreSizes), "CARGA"});
                f.filo = "O";
                f.cost = r.between(6000, 20000);
            } else {
                f.nome = join({"PNEU", r.pick(kBikeTyreSizes), "BICICLETA", r.pick(kTreads)});
                f.filo = "B";
                f.cost = r.between(2500, 9000);
            }
            f.fabricante = r.pick(kTyreMakers);
            f.cest = "1600100";
            break;
        }
        case Kind::TyreWithTube:
            // The name cites CAMARA after PNEU, as in showcase row 1000002: the family is still a
            // tyre and gets the tyre class.
            f.nome = join({"PNEU", r.pick(kMotoTyreSizes), "C/ CAMARA", r.pick(kTreads)});
            f.filo = "M";
            f.classe = "PNEUS MOTO";
            f.classeId = 1001;
            f.fabricante = r.pick(kTyreMakers);
            f.ncm = "40114000";
            f.cest = "1600100";
            f.cost = r.between(10000, 40000);
            break;
        case Kind::InnerTube:
            f.nome =
                join({"CAMARA AR", r.pick(kTubeSizes), r.chance(50) ? "BICO TR4" : "BICO TR6"});
            f.filo = "M";
            f.classe = "CAMARAS DE AR";
            f.classeId = 1003;
            f.fabricante = r.pick(kTyreMakers);
            f.ncm = "40131090";
            f.cest = "1600200";
            f.cost = r.between(1500, 5000);
            break;
        case Kind::BicycleTube:
            f.nome = join({"CAMARA AR BICICLETA", r.pick(kBikeTyreSizes),
                           r.chance(50) ? "BICO FINO" : "BICO GROSSO"});
            f.filo = "B";
            f.classe = "CAMARAS DE AR";
            f.classeId = 1003;
            f.fabricante = r.pick(kTyreMakers);
            f.ncm = "40132000";
            f.cest = "1600200";
            f.cost = r.between(900, 2500);
            break;
        case Kind::Oil:
            f.nome = join({"OLEO", r.pick(kOils), r.pick(kOilSizes)});
            f.filo = "M";
            f.classe = "LUBRIFICANTES";
            f.classeId = 1004;
            f.fabricante = r.pick(kOilMakers);
            // Set here so that the general draw of a unit below is skipped; finish also recognises
            // LT and packs it as CX 12.
            f.unidade = "LT";
            f.ncm = "27101932";
            f.cest = "0600700";
            f.cost = r.between(1500, 6000);
            break;
        case Kind::Grease:
            f.nome = join({"GRAXA", r.pick(kGreases), r.pick(kGreaseSizes)});
            f.filo = r.chance(50) ? "O" : "M";
            f.classe = "LUBRIFICANTES";
            f.classeId = 1004;
            f.fabricante = r.pick(kOilMakers);
            f.ncm = "34031900";
            f.cest = "0600800";
            f.cost = r.between(1000, 4000);
            break;
        case Kind::GreaseByMaker:
            f.nome = join({"LUBRIFICANTE", r.pick(kSprays), "300ML"});
            f.filo = "A";
            f.classe = "LUBRIFICANTES";
            f.classeId = 1004;
            // Both makers begin with GRAXA, the one mark of grease in this family, as its name
            // says only LUBRIFICANTE.
            f.fabricante = r.chance(50) ? "GRAXAS SULINAS LTDA" : "GRAXARIA CENTRAL";
            f.ncm = "34039900";
            f.cost = r.between(1200, 3500);
            break;
        case Kind::Bicycle:
            f.nome = join({"BICICLETA ARO", r.pick(kBicycles)});
            f.filo = "B";
            f.classe = "BICICLETAS";
            f.classeId = 1010;
            f.fabricante = r.pick(kBikeMakers);
            f.ncm = "87120010";
            f.cost = r.between(45000, 250000);
            break;
        case Kind::ElectricBicycle:
            f.nome = join({"BICICLETA", r.pick(kEbikes)});
            f.filo = "B";
            f.classe = "BICICLETAS ELETRICAS";
            f.classeId = 1011;
            f.fabricante = r.pick(kEbikeMakers);
            f.ncm = "87116000";
            f.cost = r.between(250000, 600000);
            break;
        case Kind::AssemblyKit:
            f.nome = join({"KIT MONTAGEM BICICLETA ARO", r.pick(kKitSizes)});
            f.filo = "B";
            f.classe = "KITS MONTAGEM";
            f.classeId = 1012;
            f.fabricante = r.pick(kBikeMakers);
            f.ncm = "87149990";
            f.cost = r.between(8000, 30000);
            break;
        case Kind::Paint:
            f.nome = join({"TINTA", r.pick(kPaints)});
            f.filo = r.chance(50) ? "M" : "A";
            f.classe = "TINTAS";
            f.classeId = 1013;
            f.fabricante = r.pick(kPaintMakers);
            f.ncm = "32089010";
            f.cest = "2400300";
            f.cost = r.between(1200, 4500);
            break;
        case Kind::UsedBicycle:
            f.nome = join({"BICICLETA USADA ARO", r.pick(kUsedBikes)});
            f.filo = "B";
            f.classe = "BICICLETAS USADAS";
            f.classeId = 1016;
            f.fabricante = r.pick(kBikeMakers);
            f.ncm = "87120010";
            f.cost = r.between(20000, 80000);
            break;
        case Kind::HandCart:
            f.nome = join({"CARRO MAO", r.pick(kCarts)});
            f.filo = "O";
            f.classe = "FERRAMENTAS";
            f.classeId = 1020;
            f.fabricante = r.pick(kToolMakers);
            f.ncm = "87168000";
            f.cost = r.between(12000, 35000);
            break;
        case Kind::BicyclePart:
            f.nome = join({r.pick(kBikeParts), r.pick(kBikePartKinds)});
            f.filo = "B";
            f.classe = "PECAS BICICLETA";
            f.classeId = 1014;
            f.fabricante = r.pick(kPartMakers);
            f.ncm = "87149990";
            f.cost = r.between(500, 9000);
            break;
        case Kind::Part:
            f.nome = join({r.pick(kParts), r.pick(kModels)});
            // The line drawn here decides the class later: M becomes PECAS MOTO, A becomes
            // ACESSORIOS.
            f.filo = r.chance(70) ? "M" : "A";
            f.fabricante = r.pick(kPartMakers);
            f.ncm = "87141000";
            f.cest = "0107500";
            // Mostly small parts, a few expensive ones.
            f.cost = 300 + r.skewed(300) * 100 + r.between(0, 99);
            break;
    }
    // Empty means that the kind did not choose a unit, which holds for all but oil.
    if (f.unidade.empty()) {
        f.unidade = r.chance(85) ? "UN" : "PC";
    }
    // Tests the kind and not the line, so bicycle tubes and tyres of line B are left out and
    // follow the tax pattern of the motorcycle goods.
    const bool bicycleOrTool = f.kind == Kind::Bicycle || f.kind == Kind::ElectricBicycle ||
                               f.kind == Kind::AssemblyKit || f.kind == Kind::Paint ||
                               f.kind == Kind::UsedBicycle || f.kind == Kind::HandCart ||
                               f.kind == Kind::BicyclePart;
    // Substitution already charged (60) for the lines that have it, taxed (00) for the others; a
    // few of each the other way.
    const bool substitution = bicycleOrTool ? r.chance(10) : r.chance(90);
    f.cstIcms = substitution ? "60" : "00";
    // finish reads this code to choose the rates: 04 gives zero, 01 gives a drawn pair.
    f.cstPis = bicycleOrTool ? "01" : (r.chance(85) ? "04" : "01");
    // The second chance is tried only when the first fails: outside electric bicycles about 10 %
    // get 1, 5 % of the remaining 90 % (4.5 %) get 2, and the rest get 0.
    f.origem = f.kind == Kind::ElectricBicycle ? (r.chance(50) ? 1 : 0)
                                               : (r.chance(10) ? 1 : (r.chance(5) ? 2 : 0));
    // Mostly a margin of 5 to 25 % over the exit cost; a few sell below it.
    f.markup = r.chance(5) ? r.between(130, 150) : r.between(165, 235);
}

// What every family gets after its description (and a showcase family's own name, line and tax
// codes): the class where the line decides it, codes, taxes.
void finish(Family& f, Random& r) {
    // Done after the showcase row has set its line. Row 1000005, a tyre of line B, becomes PNEUS
    // BICICLETA whatever line describe drew, and row 1000006, of line O, falls under PNEUS MOTO
    // with M.
    if (f.kind == Kind::Tyre) {
        f.classe = f.filo == "B" ? "PNEUS BICICLETA" : "PNEUS MOTO";
        f.classeId = f.filo == "B" ? 1002 : 1001;
        f.ncm = f.filo == "B" ? "40115000" : "40114000";
    } else if (f.kind == Kind::Part) {
        f.classe = f.filo == "M" ? "PECAS MOTO" : "ACESSORIOS";
        f.classeId = f.filo == "M" ? 1015 : 1017;
    }
    // Only origin 1 is named IMPORTADO, and then nothing is drawn; origin 2 draws from the list
    // like origin 0.
    f.tipo = f.origem == 1 ? "IMPORTADO" : std::string(r.pick(kTipos));
    // Draws the index rather than the text because the id needs it too.
    const int cor = r.between(0, static_cast<int>(std::size(kCores)) - 1);
    f.cor = kCores[cor];
    f.corId = cor + 1;
    // Gives an id from 100 to 999, the same for a maker in every family without keeping a table.
    // It must come after a showcase row has replaced the maker, or the id would belong to the one
    // drawn before.
    f.fabricanteId = 100 + static_cast<int>(fnv1a(f.fabricante) % 900);
    f.embalagem = f.unidade == "LT"
                      ? "CX 12"
                      : (r.chance(70) ? "1" : "CX " + std::to_string(r.between(2, 50)));
    f.ean = eanOf(f.code);
    // Both codes follow cstIcms, so they agree with a showcase row's own value: row 1000010 has 00
    // and gets 5102 and 6102, row 1000001 has 60 and gets 5405 and 6404.
    f.cfopDentro = f.cstIcms == "60" ? "5405" : "5102";
    f.cfopFora = f.cstIcms == "60" ? "6404" : "6102";
    f.cstIpi = f.origem == 1 ? "50" : "53";
    // The two codes are kept equal, so the single test of cstPis below settles both rates.
    f.cstCofins = f.cstPis;
    f.ipi = f.origem == 1 ? r.pick({1000, 1500, 2000}) : 0;
    if (f.cstPis == "04") {
        f.pis = 0;
        f.cofins = 0;
    } else {
        // One draw chooses the pair, so 65 goes with 300 and 165 with 760, never mixed.
        const bool cumulative = r.chance(30);
        f.pis = cumulative ? 65 : 165;
        f.cofins = cumulative ? 300 : 760;
    }
}

}  // namespace

std::vector<Family> makeCatalogue(int products, std::uint32_t seed) {
    constexpr int kMaxProducts = 300000;
    // The lower bound is the size of the showcase, which is written in full, so the result has
    // exactly `products` families. Checking first also keeps a negative number from reaching the
    // cast in reserve.
    if (products < static_cast<int>(std::size(kShowcase)) || products > kMaxProducts) {
        throw std::invalid_argument("the catalogue holds " + std::to_string(std::size(kShowcase)) +
                                    " to " + std::to_string(kMaxProducts) + " products");
    }
    Random r(seed, kCatalogueStream);
    std::vector<Family> families;
    families.reserve(static_cast<std::size_t>(products));

    for (const ShowcaseProduct& s : kShowcase) {
        Family f;
        f.code = s.code;
        f.kind = s.kind;
        f.showcase = true;
        // Runs for showcase rows as well, although several of its results are overwritten next: it
        // supplies the cost, unit and markup that the table does not have. The kind must be set
        // before it.
        describe(f, r);
        f.nome = s.nome;
        if (!s.fabricante.empty()) {
            f.fabricante = s.fabricante;
        }
        f.filo = s.filo;
        f.origem = s.origem;
        f.cstIcms = s.cstIcms;
        f.cstPis = s.cstPis;
        // Must follow the overrides above, because class, maker id and tax fields are worked out
        // from them, and it needs the code for the EAN.
        finish(f, r);
        for (std::size_t t = 0; t < kPromotionTables.size(); ++t) {
            // Zero means no copy in that table. For 1 | 8, which is 9, shifting by 0 and by 3
            // leaves the low bit set, so entries 0 and 3 get a code and the others stay 0.
            f.copies[t] = (s.copies >> t & 1) != 0 ? usualCopyCode(f.code, t) : 0;
        }
        f.calculated = s.calculated;
        f.minimumPrices = s.minimumPrices;
        f.calcAuto = s.calcAuto;
        f.site = "S";
        f.promoNumber = s.promoNumber;
        f.purchaseFlags = true;
        families.push_back(std::move(f));
    }

    // i numbers the random families from zero and the size ends the loop. Nothing drawn depends on
    // `products`, so a larger catalogue with the same seed begins with the same families as a
    // smaller one.
    for (int i = 0; static_cast<int>(families.size()) < products; ++i) {
        Family f;
        f.code = kFirstCode + kCodeStep * i;
        f.kind = drawKind(r);
        describe(f, r);
        finish(f, r);
        // Copies mostly numbered after their product; some not, as the program must never
        // compute a copy's code from its product's.
        const bool usual = r.chance(90);
        // Percentages by promotion table; the 0 for the fourth is a placeholder, as that table has
        // its own rule below.
        const int chances[] = {30, 15, 20, 0, 10};
        for (std::size_t t = 0; t < kPromotionTables.size(); ++t) {
            // A copy in the fourth table needs one in the first, which the ascending loop has
            // already settled, and then has an even chance: 30 % of 50 %, about 15 % of the
            // families.
            const bool has = t == 3 ? f.copies[0] != 0 && r.chance(50) : r.chance(chances[t]);
            if (has) {
                f.copies[t] = usualCopyCode(f.code, t) + (usual ? 0 : 1);
            }
        }
        f.calculated = r.chance(85);
        f.minimumPrices = r.chance(15);
        // Ten equal marks: 0 to 6 give SIM, 7 and 8 give NAO, and 9 leaves the field empty, so
        // that blank values occur as well.
        const int mark = r.between(0, 9);
        f.calcAuto = mark < 7 ? "SIM" : (mark < 9 ? "NAO" : "");
        // Split in the same way: 0 to 3 give S, 4 to 8 give N, and 9 leaves it empty.
        const int site = r.between(0, 9);
        f.site = site < 4 ? "S" : (site < 9 ? "N" : "");
        // A quarter of the families get one of the six numbers; the others get 0, the value of
        // showcase rows without a numbered promotion.
        f.promoNumber = r.chance(25) ? r.pick({3, 7, 12, 15, 20, 31}) : 0;
        f.purchaseFlags = r.chance(10);
        families.push_back(std::move(f));
    }
    return families;
}

const std::vector<ShowcaseFamily>& showcaseFamilies() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order is that of the table, and so of the first families that makeCatalogue
    // returns.
    static const std::vector<ShowcaseFamily> list = [] {
        std::vector<ShowcaseFamily> v;
        for (const ShowcaseProduct& s : kShowcase) {
            v.push_back({s.code, s.copiesText, s.shows});
        }
        return v;
    }();
    return list;
}

}  // namespace pravec::demo
