#pragma once
// The thirteen stores of the chain, in the order of the store chooser, with the key under which
// dbconfig.ini names each store's database, its default database path on the main server, and
// its radio button and caption in the footer.

#include <array>
#include <optional>
#include <string_view>

namespace pravec::data {

struct StoreEntry {
    std::string_view code;         // as the chooser shows it
    std::string_view configKey;    // as dbconfig.ini and spreadsheets write it
    std::string_view defaultPath;  // after the main server's address and a colon
    std::string_view footerButton;
    std::string_view footerCaption;
};

inline constexpr std::array<StoreEntry, 13> kStores{{
    {"VORTA", "VORTA", "d:\\zeph\\dados\\zeph.fdb", "cVorta", "Vorta"},
    {"KARVEL", "KARVEL", "d:\\zeph\\lojas\\telurai\\dados\\zeph.fdb", "cUlmara", "Karvel"},
    {"LUNDRÁ", "LUNDRA", "d:\\zeph\\lojas\\lundra\\dados\\zeph.fdb", "cLundra", "Lundrá"},
    {"TIRSOL", "TIRSOL", "d:\\zeph\\lojas\\tirsol\\dados\\zeph.fdb", "cTirsol", "Tirsol"},
    {"FERNOG", "FERNO", "d:\\zeph\\lojas\\fernog\\dados\\zeph.fdb", "cFerno", "Fern. Gde."},
    {"SOLMI", "SOLMI", "d:\\zeph\\lojas\\solmi\\dados\\zeph.fdb", "cSolmi", "Solmí"},
    {"ZELMAR", "ZELMAR", "d:\\zeph\\lojas\\zelmar\\dados\\zeph.fdb", "cZelmar", "Zelmar"},
    {"ZM-FERNO", "ZM-FERNO", "d:\\zeph\\lojas\\zm-ferno\\dados\\zeph.fdb", "cZmFerno", "ZM-Ferno"},
    {"ZM-DORVA", "ZM-DORVA", "d:\\zeph\\lojas\\zm-dorva\\dados\\zeph.fdb", "cZmDorva", "ZM-Dorva"},
    {"ZMA-1", "ZMA-1", "d:\\zeph\\lojas\\zma-1\\dados\\zeph.fdb", "cZMA1", "ZMA-1"},
    {"ZMB-1", "ZMB-1", "d:\\zeph\\lojas\\zmb-1\\dados\\zeph.fdb", "cZmb1", "ZMB-1"},
    {"KARZEL", "KARZEL", "d:\\zeph\\lojas\\karzel\\dados\\zeph.fdb", "cKarzel", "Karzel"},
    {"OLVENA", "OLVENA", "d:\\zeph\\lojas\\olvena\\dados\\zeph.fdb", "cOlvena", "Olvena"},
}};

inline constexpr std::string_view kHeadStore = "VORTA";
inline constexpr std::string_view kSupportKey = "SUPORTE";
inline constexpr std::string_view kSupportDefaultPath = "d:\\zeph\\dados\\zephsuporte.fdb";

// The store of that code, or nullopt.
inline std::optional<StoreEntry> findStore(std::string_view code) {
    for (const auto& s : kStores) {
        if (s.code == code)
            return s;
    }
    return std::nullopt;
}

// ZELMAR, ZMA-1 and ZM-DORVA share rules.
inline constexpr bool isGroupStore(std::string_view code) {
    return code == "ZELMAR" || code == "ZMA-1" || code == "ZM-DORVA";
}

}  // namespace pravec::data
