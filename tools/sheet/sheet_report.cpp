/*
 * Writes the window, a product's history and the comparison of stores as JSON by joining strings.
 * SheetReport() gathers each group of members first and puts them together at the end;
 * HistoryJson() and StoresJson() make arrays that main.cpp passes back to it as extra members.
 * Text values go through jsonString() and measured figures through jsonNumber(), while ready-made
 * JSON is pasted in as it stands, so each piece must be valid before it is joined.
 */
#include "tools/sheet/sheet_report.h"

#include <cstdio>

namespace pravec::tools {

namespace {

const char* jsonBool(bool b) {
    return b ? "true" : "false";
}

// "yyyy-mm-ddThh:mm:ss", or null.
std::string jsonMoment(const std::optional<platform::DateTime>& when) {
    if (!when)
        return "null";
    // The usual result takes 19 characters and a terminator. Padding keeps the width fixed, so
    // month 3 is written "03", and snprintf cuts off a longer result instead of writing past the
    // buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", when->date.year,
                  when->date.month, when->date.day, when->hour, when->minute, when->second);
    return jsonString(text);
}

// Keeps the order of the array, which is all that tells a reader which price is which.
std::string jsonPrices(const std::array<double, 6>& prices) {
    std::string out = "[";
    for (std::size_t i = 0; i < prices.size(); ++i)
        out += (i ? ", " : "") + jsonNumber(prices[i]);
    return out + "]";
}

// Members of one object, written in order.
class Members {
  public:
    // The value must already be JSON, since only the name is quoted here. Names are not compared,
    // so adding one twice writes it twice.
    void add(std::string_view name, const std::string& json) {
        out_ += first_ ? "\n    " : ",\n    ";
        first_ = false;
        out_ += jsonString(name) + ": " + json;
    }
    // An object without members closes as "{}" on one line; otherwise the brace gets its own line,
    // indented to match the report's top level.
    std::string close() const { return "{" + out_ + (first_ ? "}" : "\n  }"); }

  private:
    std::string out_;
    bool first_ = true;
};

}  // namespace

std::string SheetReport(mainwindow::TFormPrincipal& window,
                        const std::vector<std::string>& messages,
                        const std::vector<ReportMember>& extra) {
    pricing::CalculationSheet& sheet = window.sheet();

    Members fields;
    // Casting the index needs the values of Field to run from 0 to kFieldCount - 1 without gaps. A
    // field added within that range is reported with no change here.
    for (std::size_t i = 0; i < pricing::kFieldCount; ++i) {
        const auto f = static_cast<pricing::Field>(i);
        const std::string& text = sheet.control(f).text();
        fields.add(pricing::fieldInfo(f).name,
                   "{\"text\": " + jsonString(text) + ", \"value\": " + jsonNumber(sheet.value(f)) +
                       ", \"locked\": " + jsonBool(sheet.locked(f)) + "}");
    }

    Members labels;
    // These names are looked up in the form as literals, so renaming one of the controls means
    // changing it here too.
    for (const char* name : {"lblCodigo", "lblProduto", "lblItens", "Label57", "Label30",
                             "LabelLucroVorta", "eBikeUsada"}) {
        labels.add(name, jsonString(window.form().control(name).caption()));
    }

    // The members are listed by hand: a field added to ProductInfo is not reported until it gets a
    // line below.
    const pricing::ProductInfo& p = window.state().productInfo;
    Members info;
    info.add("StoreCode", jsonString(p.StoreCode));
    info.add("Origin", std::to_string(p.Origin));
    info.add("Filo", jsonString(p.Filo));
    info.add("IsElectricBike", jsonBool(p.IsElectricBike));
    info.add("IsBicycleOrKit", jsonBool(p.IsBicycleOrKit));
    info.add("IsGreaseOrOil", jsonBool(p.IsGreaseOrOil));
    info.add("IsGroupStore", jsonBool(p.IsGroupStore));
    info.add("IsTyre", jsonBool(p.IsTyre));
    info.add("IsInnerTube", jsonBool(p.IsInnerTube));
    info.add("IsTyreOrTube", jsonBool(p.IsTyreOrTube));
    info.add("DefaultEntryIcms", jsonNumber(p.DefaultEntryIcms));

    // Every control of the window, in the order the window made them.
    Members controls;
    for (const auto& c : window.form().controls()) {
        using toolkit::ControlKind;
        // Decides both the key and the getter. Another kind of control that holds typed text has
        // to be added here, or it will be reported by its caption.
        const bool holdsText = c->kind() == ControlKind::Edit ||
                               c->kind() == ControlKind::ComboBox ||
                               c->kind() == ControlKind::DatePicker;
        controls.add(c->name(), std::string("{") + (holdsText ? "\"text\": " : "\"caption\": ") +
                                    jsonString(holdsText ? c->text() : c->caption()) +
                                    ", \"checked\": " + jsonBool(c->checked()) +
                                    ", \"enabled\": " + jsonBool(c->enabled()) +
                                    ", \"visible\": " + jsonBool(c->visible()) + "}");
    }
    // May be null when nothing has the focus, hence the test before its name is read below.
    const toolkit::Control* focused = window.form().focused();

    const pricing::Rights& r = window.state().rights;
    Members rights;
    rights.add("PermCalculo", jsonBool(r.PermCalculo));
    rights.add("PermCalculo50000", jsonBool(r.PermCalculo50000));
    rights.add("PermPromocoes", jsonBool(r.PermPromocoes));
    rights.add("PermNegativo", jsonBool(r.PermNegativo));
    std::string restricted = "[";
    for (std::size_t i = 0; i < r.RestrictedPromotions.size(); ++i)
        restricted += (i ? ", " : "") + jsonString(r.RestrictedPromotions[i]);
    rights.add("RestrictedPromotions", restricted + "]");

    std::string shown = "[";
    for (std::size_t i = 0; i < messages.size(); ++i)
        shown += (i ? ", " : "") + jsonString(messages[i]);
    shown += "]";
    std::string extraMembers;
    // Each extra brings its own leading comma, which works because the fixed members always come
    // before it. The value is pasted unquoted: main.cpp passes null for a part that failed, and
    // the member is still present.
    for (const ReportMember& m : extra)
        extraMembers += ",\n  " + jsonString(m.name) + ": " + m.json;

    return "{\n  \"fields\": " + fields.close() + ",\n  \"labels\": " + labels.close() +
           ",\n  \"productInfo\": " + info.close() + ",\n  \"rights\": " + rights.close() +
           ",\n  \"controls\": " + controls.close() +
           ",\n  \"focused\": " + (focused ? jsonString(focused->name()) : std::string("null")) +
           ",\n  \"messages\": " + shown + extraMembers + "\n}\n";
}

// Keeps the order of the list it is given and does no sorting, so newest first depends on the
// caller.
std::string HistoryJson(const std::vector<history::Calculation>& calculations) {
    std::string out = "[";
    for (const history::Calculation& c : calculations) {
        // While out holds only the opening bracket its size is 1, which marks the first object;
        // later ones get a comma. The same test at the end closes an empty list as "[]".
        out += out.size() == 1 ? "\n    {" : ",\n    {";
        out += "\"dataHora\": " + jsonMoment(c.when) + ", \"usuario\": " + jsonString(c.user) +
               ", \"custoSaida\": " + jsonNumber(c.exitCost) +
               ", \"precos\": " + jsonPrices(c.prices) + ", \"lucro\": " + jsonNumber(c.margin) +
               ", \"lote\": " + jsonBool(c.byBatch()) + ", \"arquivo\": " + jsonString(c.listFile) +
               "}";
    }
    return out + (out.size() == 1 ? "]" : "\n  ]");
}

std::string StoresJson(const std::vector<history::StoreFigures>& stores) {
    std::string out = "[";
    for (const history::StoreFigures& s : stores) {
        out += out.size() == 1 ? "\n    {" : ",\n    {";
        out += "\"loja\": " + jsonString(s.store);
        // A store without figures keeps its place in the array with just its name and the reason,
        // and the loop goes on to the next store.
        if (!s.ok()) {
            out += ", \"erro\": " + jsonString(s.error) + "}";
            continue;
        }
        // The last calculation is null only when both its moment and its user are missing. A known
        // user without a moment still gives an object, with "dataHora" null.
        out += ", \"precos\": " + jsonPrices(s.prices) +
               ", \"custoSaida\": " + jsonNumber(s.exitCost) +
               ", \"lucro\": " + jsonNumber(s.margin) + ", \"ultimoCalculo\": " +
               (s.lastCalculation || !s.lastUser.empty()
                    ? "{\"dataHora\": " + jsonMoment(s.lastCalculation) +
                          ", \"usuario\": " + jsonString(s.lastUser) + "}"
                    : std::string("null")) +
               ", \"estoque\": " + std::to_string(s.stock) + "}";
    }
    return out + (out.size() == 1 ? "]" : "\n  ]");
}

}  // namespace pravec::tools
