#pragma once
// A sheet on an in-memory form with the price engine connected, and a way to load a product onto
// it as the product load leaves it: the store, the code, the label, the product record and the
// loaded values beside the sheet, and the purchase data in the fields.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/stores.h"
#include "pricing/engine.h"
#include "pricing/sheet.h"
#include "toolkit/application.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::pricing {

struct Product {
    std::string label = "CORRENTE KMC";
    std::string filo = "M";
    int origin = 0;
    bool tyre = false;
    bool innerTube = false;
    bool grease = false;
    bool electricBike = false;
    bool bicycleOrKit = false;
    std::string cst = "00";
    double exitIpi = 0;  // Ipi_Saida as loaded
    bool usedBike = false;
};

using Values = std::vector<std::pair<Field, double>>;

// The purchase data of every case unless it says otherwise: invoice 100, order 90, IPI 10 %,
// PIS 1,65 %, Cofins 7,6 %, freight 2 %, ICMS 12 %, the product's exit PIS and Cofins 1,65 % and
// 7,6 %, its expense rate 20 % and the cash price 200.
inline const Values kPurchase{
    {Field::eNF, 100},           {Field::ePedido, 90},          {Field::eIPI_Entrada, 10},
    {Field::ePIS_Entrada, 1.65}, {Field::eCofins_Entrada, 7.6}, {Field::eFrete, 2},
    {Field::eICMS_Entrada, 12},  {Field::ePIS_Saida, 1.65},     {Field::eCofins_Saida, 7.6},
    {Field::eDespesas, 20},      {Field::VlCalculado1, 200},
};

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() { app.setDialogs(dialogs); }

    void load(const std::string& store, int code, const Product& p, const Values& inputs = {}) {
        sheet.clear();
        sheet.eLojas().setText(store);
        sheet.eCodigo().setText(std::to_string(code));
        sheet.lblProduto().setCaption(p.label);
        ProductInfo& info = state.productInfo;
        info = ProductInfo{};
        info.StoreCode = store;
        info.Origin = p.origin;
        info.Filo = p.filo;
        info.IsElectricBike = p.electricBike;
        info.IsBicycleOrKit = p.bicycleOrKit;
        info.IsGreaseOrOil = p.grease;
        info.IsGroupStore = data::isGroupStore(store);
        info.IsTyre = p.tyre;
        info.IsInnerTube = p.innerTube;
        info.IsTyreOrTube = p.tyre || p.innerTube;
        state.loaded.CST_ICMS = p.cst;
        state.loaded.Ipi_Saida = p.exitIpi;
        state.IsUsedBike = p.usedBike;
        state.typedRates = TypedRateMemory{};
        for (const auto& [f, v] : kPurchase)
            sheet.setValue(f, v);
        for (const auto& [f, v] : inputs)
            sheet.setValue(f, v);
    }

    void expectValues(const Values& expected) const {
        for (const auto& [f, v] : expected)
            EXPECT_DOUBLE_EQ(sheet.value(f), v) << fieldInfo(f).name;
    }

    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    toolkit::Form form{app, "FormPrincipal"};
    WindowState state;
    CalculationSheet sheet{form, state};
    PriceEngine engine{sheet};
    toolkit::UserInput input{form};
};

}  // namespace pravec::pricing
