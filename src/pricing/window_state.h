#pragma once
// Window-wide state of the calculation sheet: the product record, the values kept from the
// product row, the user's rights and the flags. One WindowState belongs to one main window; the
// feature modules receive it instead of reaching into globals.

#include <optional>
#include <string>
#include <vector>

namespace pravec::pricing {

// The store and the product on the sheet.
struct ProductInfo {
    std::string StoreCode;
    int Origin = 0;  // 1: imported
    std::string Filo;
    bool IsElectricBike = false;
    bool IsBicycleOrKit = false;
    bool IsGreaseOrOil = false;
    bool IsGroupStore = false;  // ZELMAR, ZMA-1, ZM-DORVA
    bool IsTyre = false;
    bool IsInnerTube = false;
    bool IsTyreOrTube = false;
    double DefaultEntryIcms = 0;  // entry ICMS of a product without a calculation record
};

// Values the product load keeps from the product row for the engine, the save and the flags.
struct LoadedProduct {
    std::string CST_ICMS;
    std::string CST_PIS;
    double Ipi_Saida = 0;  // the exit IPI rate as loaded
    double Cat = 0;
    double Custo_Filial = 0;
    int Codigo_Referencia = 0;
    std::string Classe;
    std::string Nome;
    int Flag1 = 0, Flag2 = 0, Flag3 = 0, Flag4 = 0, Flag5 = 0, Flag6 = 0;
    std::string FlagAbc;
    int Flag1Baseline = 0;                          // promotion commission as loaded
    int Flag2Baseline = 0;                          // promotion number as loaded
    std::string cod50, cod60, cod70, cod80, cod90;  // codes of the promotional copies
    double Preco_Minimo = 0;
    double Preco_Minimo2 = 0;
};

// An origin about to be written to a family (every product whose reference is `family`).
struct FamilyOrigin {
    int family = 0;
    int origin = 0;
};

// The four rights, looked up at every activation of the window.
struct Rights {
    bool PermCalculo = false;
    bool PermCalculo50000 = false;
    bool PermPromocoes = false;
    bool PermNegativo = false;
    std::vector<std::string> RestrictedPromotions;
};

// A rate the user typed: it wins over the pipeline's rules while the two values differ. A rate
// that "Repetir" brought from the last saved product (Repeated, ValueOnExit the rate) counts as
// typed while the field keeps it, also where it equals what the product had.
struct TypedRate {
    double ValueOnEnter = 0;
    double ValueOnExit = 0;
    bool Repeated = false;
    // The clerk's last exit of the field changed it (what the pipeline takes over from the entry
    // date's pass is not the clerk's typing).
    bool Typed = false;
    bool typed() const { return Repeated || ValueOnExit != ValueOnEnter; }
    // What "Repetir" repeats: a rate the clerk typed, or one repeated from a typed one.
    bool typedByClerk() const { return Repeated || Typed; }
};

struct TypedRateMemory {
    TypedRate IPI_Entrada;
    TypedRate Substituicao;
    TypedRate ICMS_Entrada;
    // No rule of the pipeline sets the entry PIS and Cofins rates (but the used bicycle's zero):
    // their memory only tells which of them the clerk typed.
    TypedRate PIS_Entrada;
    TypedRate Cofins_Entrada;
    double ICMS_Saida_ValueOnExit = 0;
};

struct WindowState {
    std::string CurrentUserName;
    std::string Caption;
    Rights rights;
    ProductInfo productInfo;
    LoadedProduct loaded;
    TypedRateMemory typedRates;

    bool SheetChanged = false;   // a sheet field was edited since the load
    bool ProductLoaded = false;  // write guard of the promotion check boxes
    bool IsUsedBike = false;     // the loaded product is a used bicycle (class 1016)
    bool OutOfStateDone = false;
    // A product load ended and the code box was not entered since: the family's marks and flags
    // may be written (lblCodigo names the product on the sheet).
    bool ProductOnSheet = false;

    // The batch run.
    bool CalculoEmLote = false;
    bool MarcaCalculoLote = false;
    std::string ArquivoLote;  // the list file a batch run records in its history records
    bool PrecosGravadosLote = false;
    // The origin a batch row will write before its prices: a load of that family takes it in
    // place of the stored one, so that the sheet shows the product as the row will leave it.
    std::optional<FamilyOrigin> OrigemLote;
};

}  // namespace pravec::pricing
