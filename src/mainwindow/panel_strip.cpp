/*
 * Copies the promotion panel's captions and box texts into one struct. Codes are placed by table
 * number, while values fill one running sequence, prices before quantities within a table, so the
 * order of kPromotionTables decides where each value lands.
 */
#include "mainwindow/panel_strip.h"

namespace pravec::mainwindow {

product::PromotionStripTexts PanelStrip::Shown() const {
    product::PromotionStripTexts strip;
    std::size_t value = 0;
    for (saving::PromotionTable t : saving::kPromotionTables) {
        const saving::PromotionPanel::TableControls& c = panel_.table(t);
        strip.codes[static_cast<std::size_t>(t)] = c.codeLabel->caption();
        for (const toolkit::Control* box : c.prices)
            strip.values[value++] = box->text();
        for (const toolkit::Control* box : c.quantities)
            strip.values[value++] = box->text();
    }
    return strip;
}

}  // namespace pravec::mainwindow
