#pragma once
// Inside the price engine: one run of a store pipeline over the sheet, and the store-specific
// steps that each pipeline supplies. The shared steps are in engine.cpp, the store rules in
// store_rules.cpp.

#include <string>
#include <string_view>

#include "pricing/decimal.h"
#include "pricing/sheet.h"

namespace pravec::pricing::pipeline {

// What one run reads beside the sheet, and the sheet's fields as exact decimals. Every amount is
// written to its field, and so rounded to the field's precision, before a later step reads it.
struct Run {
    Run(CalculationSheet& sheet, std::string store);

    CalculationSheet& sheet;
    const std::string store;  // the text of eLojas
    const ProductInfo& product;
    const LoadedProduct& loaded;
    const bool usedBike;
    const std::string& label;  // the product label, lblProduto
    const int code;            // eCodigo
    const Decimal price;       // the cash price VlCalculado1, which the pipeline never writes

    double rate(Field f) const { return sheet.value(f); }
    Decimal get(Field f) const;
    void set(Field f, double value) { sheet.setValue(f, value); }
    // Rounded to the field's precision and written.
    void set(Field f, const Decimal& value);
    void lock(Field f) { sheet.LockField(f); }
    void unlock(Field f) { sheet.UnlockField(f); }

    // rate % of base.
    Decimal percentOf(Field rateField, const Decimal& base) const {
        return get(rateField).percent() * base;
    }

    bool storeIs(std::string_view code) const { return store == code; }
    bool filo(std::string_view f) const { return product.Filo == f; }
    // Filo "M" and a tyre or inner tube.
    bool mt() const { return filo("M") && product.IsTyreOrTube; }
    bool labelContains(std::string_view text) const {
        return label.find(text) != std::string::npos;
    }
    bool cst(std::string_view code) const { return loaded.CST_ICMS == code; }
};

// The store-specific steps of a pipeline, in the order in which the pipeline runs them.
struct StoreRules {
    void (*factoryValue)(Run&);    // step 6
    void (*exitIcms)(Run&);        // step 9
    void (*exitPisCofins)(Run&);   // step 10
    void (*irpj)(Run&);            // step 11
    void (*csll)(Run&);            // step 12
    void (*socialSecurity)(Run&);  // step 14
};

// The pipeline of a store code (exact, case-sensitive), or null when no pipeline is defined.
const StoreRules* rulesFor(std::string_view store);

}  // namespace pravec::pricing::pipeline
