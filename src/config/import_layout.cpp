/*
 * Reads the import layout from an ini file and writes it back. Both directions run through
 * forEachKey, which pairs each section and key with its field, so a key added there is loaded and
 * saved alike. CarregarColunas then derives, for each table, whether it has prices and enters the
 * table; these flags are not stored. ParseWholeNumber serves both the file and the dialog's number
 * fields.
 */
#include "config/import_layout.h"

#include <charconv>
#include <type_traits>

#include "platform/ini.h"
#include "platform/paths.h"

namespace pravec::config {
namespace {

// Every key of config_columns.ini with the layout field it holds, in the order of the file.
// `visit` is called as visit(section, key, field) with a std::string or int field (const when
// the layout is).
template <class Layout, class Visit>
void forEachKey(Layout& layout, Visit&& visit) {
    visit("LINHA", "Cabecalho", layout.LinhaCabecalho);
    visit("ABA", "Aba", layout.NumeroAba);
    visit("COLUNA", "Codigo", layout.ColCodigo);
    visit("COLUNA", "Empresa", layout.ColEmpresa);
    visit("COLUNA", "Origem", layout.ColOrigem);
    const char* const flags[] = {"Flag1", "Flag2", "Flag3", "Flag4", "Flag5", "Flag6"};
    for (std::size_t i = 0; i < layout.ColFlag.size(); ++i)
        visit("COLUNA", flags[i], layout.ColFlag[i]);
    visit("COLUNA", "ABC", layout.ColABC);
    const char* const compras[] = {"COMPRAS1", "COMPRAS2", "COMPRAS3"};
    for (std::size_t i = 0; i < layout.ColCompras.size(); ++i)
        visit("COMPRAS", compras[i], layout.ColCompras[i]);
    visit("COMPRAS", "OBS", layout.ColObs);

    struct Table {
        const char* section;
        // The double parentheses make this a reference, const when the layout is. With single ones
        // the member would be a copy, and loading would fill the copies instead of the layout.
        decltype((layout.TabNormal)) table;
        bool quantity;
        bool inOrOut;
    };
    // A key switched off here is neither read nor written: NORMAL has no Quantidade and no
    // EntraSaiTabela, 90000 no Quantidade.
    const Table tables[] = {
        {"NORMAL", layout.TabNormal, false, false}, {"50000", layout.Tab50000, true, true},
        {"60000", layout.Tab60000, true, true},     {"70000", layout.Tab70000, true, true},
        {"80000", layout.Tab80000, true, true},     {"90000", layout.Tab90000, false, true},
    };
    const char* const prices[] = {"Preco1", "Preco2", "Preco3", "Preco4", "Preco5", "Preco6"};
    for (const Table& t : tables) {
        for (std::size_t i = 0; i < t.table.ColPreco.size(); ++i)
            visit(t.section, prices[i], t.table.ColPreco[i]);
        if (t.quantity)
            visit(t.section, "Quantidade", t.table.ColQuantidade);
        if (t.inOrOut)
            visit(t.section, "EntraSaiTabela", t.table.ColEntraSaiTabela);
        visit(t.section, "RegraPrecoCalculo", t.table.RegraPrecoCalculo);
    }
}

// What CarregarColunas gives a key that is missing or not a whole number.
int defaultOf(std::string_view key) {
    return key == "RegraPrecoCalculo" ? 0 : 1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::filesystem::path ConfigColumnsPath() {
    return platform::folder(platform::Folder::Configuration) / "config_columns.ini";
}

bool ParseWholeNumber(std::string_view text, int& value) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a minus sign but no plus, so one plus is removed by hand: " +12 " gives 12.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be used up, so "12a" fails, as does a number too large for int. `value`
    // is untouched on failure.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

void CarregarColunas(ImportLayout& layout, const std::filesystem::path& file) {
    std::error_code ec;
    // With the error code, a failed lookup counts as no file instead of throwing. The layout then
    // keeps the columns it came with, and only the flags below are worked out.
    if (std::filesystem::exists(file, ec)) {
        const platform::IniFile ini(file);
        forEachKey(layout, [&](const char* section, const char* key, auto& field) {
            // Decided at compile time for each field type, as neither branch would fit the other
            // type. A stored rule of -1 parses and is kept; no range is checked here.
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
                if (!ParseWholeNumber(ini.value(section, key), field))
                    field = defaultOf(key);
            } else {
                field = ini.value(section, key);
            }
        });
    }
    for (TTabela* t : {&layout.TabNormal, &layout.Tab50000, &layout.Tab60000, &layout.Tab70000,
                       &layout.Tab80000, &layout.Tab90000}) {
        t->TemPrecos = false;
        for (const std::string& letters : t->ColPreco) {
            if (letters.find_first_not_of(" \t") != std::string::npos)
                t->TemPrecos = true;
        }
        t->EntraTabela = t->TemPrecos;
    }
    // The normal table is not one that a product enters or leaves. Its S/N column has no key in
    // the file, so clearing it removes whatever the caller's layout held.
    layout.TabNormal.EntraTabela = false;
    layout.TabNormal.ColEntraSaiTabela.clear();
}

void GravarColunas(const ImportLayout& layout, const std::filesystem::path& file) {
    platform::IniFile ini(file);
    // The layout is const here, so the visitor gets const fields and the same walk can only read
    // them.
    forEachKey(layout, [&](const char* section, const char* key, const auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
            ini.setValue(section, key, std::to_string(field));
        } else {
            ini.setValue(section, key, field);
        }
    });
    ini.save();
}

}  // namespace pravec::config
