#pragma once
// The promotion panel's strip in the footer, as the footer sees it: the panel fills and clears
// it, and the texts of its code labels, price and quantity boxes are what the purchases panel
// copies. No statement of its own besides the panel's fill.

#include "product/footer.h"
#include "saving/promotions.h"

namespace pravec::mainwindow {

class PanelStrip final : public product::Footer::PromotionStrip {
  public:
    explicit PanelStrip(saving::PromotionPanel& panel) : panel_(panel) {}

    void Fill() override { panel_.FillPromotionPanel(); }
    void Clear() override { panel_.ClearPromotionStrip(); }
    // Per table in the panel's order: its code label, then its prices and its quantities.
    product::PromotionStripTexts Shown() const override;

  private:
    saving::PromotionPanel& panel_;
};

}  // namespace pravec::mainwindow
