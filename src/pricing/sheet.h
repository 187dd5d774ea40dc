#pragma once
// The calculation sheet: the main window's named numeric fields. It is at once what the clerk
// sees and the data model of a calculation: every intermediate result lives in a field, and every
// later step reads it back from there, rounded to the field's precision at the moment it was
// written.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pricing/number_text.h"
#include "pricing/window_state.h"
#include "toolkit/form.h"

namespace pravec::pricing {

// Every numeric field of the sheet, named after its control.
enum class Field : std::uint8_t {
    // Entry block.
    eDolarEntrada,
    eDolarEntradaCalculado,
    eNF,
    ePedido,
    eIPI_Entrada,
    vIPI_Entrada,
    eSubstituicao,
    vSubstituicao,
    ePIS_Entrada,
    vPIS_Entrada,
    eCofins_Entrada,
    vCofins_Entrada,
    eFrete,
    vFrete,
    eICMS_Entrada,
    vICMS_Entrada,
    eValorFabrica,
    // Exit block.
    eFilial,
    eCAT,
    eIPI_Saida,
    vIPI_Saida,
    eICMS_Saida,
    vICMS_Saida,
    ePIS_Saida,
    vPIS_Saida,
    eCofins_Saida,
    vCofins_Saida,
    eIRPJ,
    vIRPJ,
    eCSLL,
    vCSLL,
    eDespesas,
    vDespesas,
    ePREVIDENCIA,
    vPrevidencia,
    eCartaoCredito,
    vCartaoCredito,
    eCusto,
    eLucro,
    // Price grid: "Calculado", "Atual", "Vorta", "Valor p/ fora".
    VlCalculado1,
    VlCalculado2,
    VlCalculado3,
    VlCalculado4,
    VlBalcao5,
    VlBalcao6,
    vlAtual1,
    vlAtual2,
    vlAtual3,
    vlAtual4,
    VlAtual5,
    VlAtual6,
    vlVorta1,
    vlVorta2,
    vlVorta3,
    vlVorta4,
    VlVorta5,
    VlVorta6,
    vlrFora1,
    vlrFora2,
    vlrFora3,
    vlrFora4,
    // Further fields of the price side.
    eDifBalcao1,
    eDifBalcao2,
    ePromoNumerica,
    ePromoComissao,
    eQuantMaxima,
    // Dollar quotations.
    eDolarNegociado,
    eDolarCalculado,
    eDolarPago,
    eDolarRecalculado,
    Count
};

inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Count);

enum class FieldKind : std::uint8_t {
    Money,    // 2 decimals with thousands grouping
    Float,    // fixed decimals, no grouping
    Numeric,  // integer
};

struct FieldInfo {
    Field field;
    const char* name;  // the control's name
    FieldKind kind;
    int decimals;
};

// The kind and precision of a field.
const FieldInfo& fieldInfo(Field f);

class CalculationSheet {
  public:
    // What the sheet's field events call. The price engine connects them; until then they are
    // empty and the events do nothing there.
    struct Engine {
        std::function<void()> RecalculateSheet;
        std::function<void()> DeriveTermPrices;
        std::function<double(double value, double reference)> StandardPrice;
    };

    // Creates the sheet's controls on the form and binds their events.
    CalculationSheet(toolkit::Form& form, WindowState& state);

    // The value the field shows (0 for an empty text or one that is no number): the number the
    // program wrote, or the text the clerk typed, read.
    double value(Field f) const;
    // Writes the value rounded to the field's precision; every later read sees the rounded value.
    // Cost: a rounding; the field keeps the number and writes its text when the text is read
    // (shown, or read as text), so that a load or a recalculation formats nothing.
    void setValue(Field f, double v);

    // A margin over a price of 0 is not defined: the field shows a blank (which reads as 0), never
    // "inf" or "NaN".
    void setUndefined(Field f);

    // Read-only, grey ($DDDDDD) and out of the Tab order; and back.
    void LockField(Field f);
    void UnlockField(Field f);
    bool locked(Field f) const;

    toolkit::Control& control(Field f) const { return *controls_[static_cast<std::size_t>(f)]; }
    // The field a control of the sheet stands for.
    std::optional<Field> fieldOf(const toolkit::Control& c) const;
    // The field's name in messages: its caption and where it stands ("A Vista (Calculado)").
    const std::string& caption(Field f) const { return captions_[static_cast<std::size_t>(f)]; }

    // Whether a character typed into the control at its caret leaves a text on the way to a
    // number: digits, the decimal comma (none in an integer field) and a leading minus, around
    // the thousands points the field shows. Keys that type nothing (Enter, Backspace) pass, and
    // so does anything typed into a control that is no field of the sheet.
    bool acceptsCharacter(const toolkit::Control& c, char32_t ch) const;
    // Leaving an editable field: a number is written in the field's format ("100" becomes
    // "100,00"); a text that is no number (pasted) is named in a message and the field goes back
    // to the text it had when it took the focus.
    void validate(Field f);

    // The header and the product labels.
    toolkit::Control& eLojas() const { return *eLojas_; }
    toolkit::Control& eCodigo() const { return *eCodigo_; }
    toolkit::Control& eData() const { return *eData_; }
    toolkit::Control& eDataEntrada() const { return *eDataEntrada_; }
    toolkit::Control& lblProduto() const { return *lblProduto_; }

    // The store chosen in eLojas (its text) and the code in eCodigo as an integer (0 when it is
    // not a positive integer).
    std::string storeCode() const;
    int productCode() const;
    // The product label: the reference product's name, a blank and its manufacturer.
    const std::string& productLabel() const;

    // Clears the sheet for a new product: prices to one cent, everything else to zero.
    void clear();
    // Recomputes the counter margins eDifBalcao1 and eDifBalcao2 from eCusto.
    void computeCounterMargins();

    Engine& engine() { return engine_; }
    WindowState& state() const { return state_; }
    toolkit::Form& form() const { return form_; }

  private:
    enum class Block { Entry, Exit };

    // The constructor's steps: the controls of each part of the sheet, the tab order, the
    // fields' events.
    void buildHeader(const std::string& today);
    void buildBlock(Block block);
    void buildPriceGrid();
    void buildPriceSide();
    void buildDollarGroup(const std::string& today);
    void setTabOrder();
    void bindEvents();
    // An edit box for `f`, showing 0 in its format.
    toolkit::Control& addField(Field f, toolkit::Rect r, toolkit::Control* parent = nullptr);
    // The name of a field in messages: its caption and where it stands ("A Vista (Calculado)").
    void nameField(Field f, const char* caption, const char* where);

    toolkit::Form& form_;
    WindowState& state_;
    Engine engine_;
    std::array<toolkit::Control*, kFieldCount> controls_{};
    std::array<std::string, kFieldCount> captions_;
    toolkit::Control* eLojas_ = nullptr;
    toolkit::Control* eCodigo_ = nullptr;
    toolkit::Control* eData_ = nullptr;
    toolkit::Control* eDataEntrada_ = nullptr;
    toolkit::Control* lblProduto_ = nullptr;
    toolkit::Control* chPrecoPadrao_ = nullptr;
    toolkit::Control* chCalculado_ = nullptr;
};

// The integer value of a text that is a positive integer written in digits, else 0.
int positiveCode(std::string_view text);

}  // namespace pravec::pricing
