/*
 * Sets the class flags from words found anywhere in the label and from the start of the name.
 */
#include "product/product_info.h"

namespace pravec::product {

void SetClassFlags(pricing::ProductInfo& info, std::string_view productLabel,
                   std::string_view name) {
    const auto has = [productLabel](std::string_view word) {
        return productLabel.find(word) != std::string_view::npos;
    };
    info.IsElectricBike = has("BICICLETA") && has("ELETRICA");
    info.IsBicycleOrKit = has("BICICLETA") || has("KIT MONT");
    info.IsGreaseOrOil = has("GRAXA") || has("OLEO");
    // A name shorter than the prefix, even an empty one, just compares unequal, since substr from
    // 0 cannot throw.
    info.IsTyre = name.substr(0, 4) == "PNEU";
    info.IsInnerTube = name.substr(0, 6) == "CAMARA";
    info.IsTyreOrTube = info.IsTyre || info.IsInnerTube;
}

}  // namespace pravec::product
