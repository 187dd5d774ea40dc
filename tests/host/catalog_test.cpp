/*
 * Reads the plug-ins of the folder named by PLUGIN_FOLDER and compares their categories,
 * descriptions and icons with the expected ones.
 */
#include <gtest/gtest.h>

#include "plugin_catalog.h"

namespace {

TEST(PluginCatalog, ListsPluginsUnderTheirCategoryAndSkipsOtherLibraries) {
    zeph::PluginCatalog catalog(PLUGIN_FOLDER);
    std::vector<std::pair<std::string, std::string>> listed;
    for (const auto& p : catalog.plugins())
        listed.emplace_back(p.category, p.description);
    // Equality of the whole list also fixes its order, which the indexes below rely on.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"Relatórios", "Etiquetas"},
                                                                        {"Cálculos", "Pravec"}}));
    EXPECT_EQ(catalog.plugins()[0].selectIcon, 3);
    EXPECT_EQ(catalog.plugins()[1].categoryIcon, 1);
}

}  // namespace
