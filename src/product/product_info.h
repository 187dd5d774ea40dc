#pragma once
// The class flags of ProductInfo: what kind of product the loaded one is, read from its label and
// name. The product label is the caption of lblProduto (the reference product's name, a blank and
// its manufacturer). All tests are case-sensitive; the name tests compare the first 4 or 6
// characters of the name exactly.

#include <string_view>

#include "pricing/window_state.h"

namespace pravec::product {

// Sets IsElectricBike, IsBicycleOrKit, IsGreaseOrOil, IsTyre, IsInnerTube and IsTyreOrTube from
// scratch; IsGroupStore belongs to the store and is left alone.
//   IsElectricBike  the label contains "BICICLETA" and "ELETRICA"
//   IsBicycleOrKit  the label contains "BICICLETA" or "KIT MONT"
//   IsGreaseOrOil   the label contains "GRAXA" or "OLEO"
//   IsTyre          the name begins with "PNEU"
//   IsInnerTube     the name begins with "CAMARA"
//   IsTyreOrTube    IsTyre or IsInnerTube
void SetClassFlags(pricing::ProductInfo& info, std::string_view productLabel,
                   std::string_view name);

}  // namespace pravec::product
