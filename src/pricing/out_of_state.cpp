/*
 * Reacts to events that lie beside the sheet's recalculation and composes the origin notices.
 * OutOfState hooks its handlers to the sheet's controls when it is built; each later event reads
 * the sheet or the database and writes straight into fields, labels or dates, without calling the
 * price engine. The dollar handlers share remembered_: a value's enter handler fills the slot that
 * the enter handler of the same row's date compares against. The notices depend only on their
 * arguments: OriginNotices picks the texts and ShowOriginNotice shows them one after another.
 */
#include "pricing/out_of_state.h"

#include <initializer_list>

#include "platform/clock.h"
#include "pricing/decimal.h"
#include "pricing/dollar_rows.h"
#include "pricing/utils.h"

namespace pravec::pricing {

using toolkit::Control;

namespace {

// The position in kDollarRows doubles as the index of remembered_, which has four slots, so a
// longer table needs a larger array there. A field outside the table gets 0, the first row's slot.
std::size_t dollarRow(Field value) {
    for (std::size_t i = 0; i < kDollarRows.size(); ++i) {
        if (kDollarRows[i].value == value)
            return i;
    }
    return 0;
}

// Where chFora puts the prices of one copy: the label that shows its code and the price fields
// of the promotion panel, by the copy's code range.
struct PanelRow {
    int first, last;
    const char* codeLabel;
    const char* firstPrice;
    const char* secondPrice;  // or null
};

// The ranges do not overlap, so one code fills at most one row, and codes below 5 000 000 fill
// none. Code 6 000 123, for instance, lands in Label90 and puts its two prices in eVlr60 and
// eVlr602.
constexpr std::array<PanelRow, 5> kPanelRows{{
    {5000000, 5999999, "Label84", "eVlr50", nullptr},
    {6000000, 6999999, "Label90", "eVlr60", "eVlr602"},
    {7000000, 7999999, "Label106", "eVlr70", nullptr},
    {8000000, 8999999, "Label118", "eVlr80", nullptr},
    {9000000, 2147483647, "Label121", "eVlr90", nullptr},
}};

// The title ends with one carriage return and each line brings its own before it, so the two that
// meet after the title make the empty line.
std::string notice(std::initializer_list<std::string_view> lines) {
    std::string text = "ORIGEM DO PRODUTO\r";
    for (std::string_view line : lines) {
        text += '\r';
        text += line;
    }
    return text;
}

const std::string& lubricantNotice() {
    static const std::string text = notice({"Dentro UF - 0,00%", "N/NE - 35,41%", "S/SE - 35,41%"});
    return text;
}

}  // namespace

// The handlers hold this object's address, so it must stay in place for as long as the controls
// can raise these events.
OutOfState::OutOfState(CalculationSheet& sheet, data::Database& database)
    : sheet_(sheet), database_(database) {
    sheet_.control(Field::vlrFora2).onExit = [this](Control& c) { vlrFora2Exit(c); };
    sheet_.form().control("chFora").onClick = [this](Control& c) { chForaClick(c); };
    for (const DollarRow& row : kDollarRows) {
        const Field value = row.value;
        sheet_.control(value).onEnter = [this, value](Control&) { DollarValueEnter(value); };
        sheet_.form().control(row.date).onEnter = [this, value](Control& c) {
            DollarDateEnter(value, c);
        };
    }
}

void OutOfState::vlrFora2Exit(Control&) {
    // Exactly on the decimals, as the derived prices are: 1,40 + 2,5 % is 1,435, written 1,44.
    const Decimal v = Decimal::fromField(sheet_.value(Field::vlrFora2), 2);
    auto write = [this](Field f, const Decimal& d) { sheet_.setValue(f, d.rounded(2).toDouble()); };
    // Decimal(45, 1) is 4,5, its second argument counting the decimals. From 100,00 the three
    // prices come out as 95,50, 102,50 and 105,00.
    write(Field::vlrFora1, v - v * Decimal(45, 1).percent());
    write(Field::vlrFora3, v * Decimal(25, 1).percent() + v);
    write(Field::vlrFora4, v * Decimal(5, 0).percent() + v);
}

void OutOfState::chForaClick(Control& sender) {
    // The reference code of the product on the sheet; with none there is nothing to refresh.
    const std::string reference = TrimBlanks(sheet_.form().control("lblCodigo").caption());
    if (reference.empty())
        return;
    const bool outOfState = sender.checked();
    data::Query& q = database_.read(outOfState ? kOutOfStatePricesSql : kInStatePricesSql);
    q.param("Codigo_Referencia").setString(reference);
    q.open();
    // The column names must go with the statement chosen above, as each statement selects only its
    // own set of columns.
    const char* firstColumn = outOfState ? "Querma1" : "Vorta1";
    const char* secondColumn = outOfState ? "Querma2" : "Vorta2";
    const toolkit::Form& form = sheet_.form();
    auto setPrice = [&form](const char* name, double price) {
        if (Control* c = form.find(name))
            c->setText(formatNumber(price, 2, true));
    };
    // One pass per copy that shares the reference code. Rows of the panel without a copy in the
    // result keep what they showed, and a control the form lacks is passed over.
    for (; !q.eof(); q.next()) {
        const int code = q.field("Codigo").asInt();
        for (const PanelRow& row : kPanelRows) {
            if (code < row.first || code > row.last)
                continue;
            if (Control* label = form.find(row.codeLabel))
                label->setCaption(q.field("Codigo").asString());
            setPrice(row.firstPrice, q.field(firstColumn).asDouble());
            if (row.secondPrice)
                setPrice(row.secondPrice, q.field(secondColumn).asDouble());
        }
    }
}

void OutOfState::DollarValueEnter(Field value) {
    remembered_[dollarRow(value)] = sheet_.value(value);
}

void OutOfState::DollarDateEnter(Field value, Control& date) {
    // A value entered at 5,10 and left at 5,25 dates the row. The slot is not refreshed here, so
    // coming back to the date without entering the value again writes today once more. Slots hold
    // 0 until their value field is first entered.
    if (sheet_.value(value) != remembered_[dollarRow(value)])
        date.setText(platform::formatDate(platform::today()));
}

// The conditions are tested one by one, not as alternatives, so a product can collect several
// notices: in FERNOG a tyre whose label contains "CARRO MAO" gets the first notice and the tyre
// one. Store codes are compared exactly.
std::vector<std::string> OriginNotices(std::string_view storeCode, const ProductInfo& product,
                                       std::string_view productLabel) {
    const bool lineM = product.Filo == "M";
    const bool grease = product.IsGreaseOrOil;
    // Parts that are neither tyres, inner tubes nor lubricants.
    const bool plainPart = lineM && !product.IsTyreOrTube && !grease;
    const bool innerTube = lineM && product.IsInnerTube;
    const bool tyre = lineM && product.IsTyre;
    std::vector<std::string> out;
    auto add = [&out](bool condition, std::string text) {
        if (condition)
            out.push_back(std::move(text));
    };
    if (storeCode == "VORTA") {
        add(!lineM && !grease,
            notice({"Dentro UF - 1,00%", "Crédito 4/7/0 -  3,50%", "Crédito 12 -  3,00%",
                    "Imp.Direta - 3,50%", "Imp.Nacional -  3,50%"}));
        add(plainPart, notice({"Dentro UF - 0,00%", "N/NE - 3,00%", "S/SE - 3,50%",
                               "Imp.Direta - 3,50%", "Imp.Nacional - 3,50%"}));
        // The national import of inner tubes bears what the FERNOG notice gives for them.
        add(innerTube, notice({"Dentro UF - 0,00%", "N/NE - 18,73%", "S/SE - 24,94%",
                               "Imp.Direta - 0,00%", "Imp.Nacional - 28,88%"}));
        add(tyre, notice({"Dentro UF - 0,00%", "N/NE - 21,79%", "S/SE - 28,31%",
                          "Imp.Direta - 0,00%", "Imp.Nacional - 32,17%"}));
        add(grease, lubricantNotice());
    } else if (storeCode == "FERNOG") {
        add(!lineM || productLabel.find("CARRO MAO") != std::string_view::npos,
            notice({"Dentro UF - 0,00%", "N/NE -  2,00%", "S/SE -  3,00%", "Imp.Direta - 2,50%",
                    "Imp.Nacional -  3,00%"}));
        add(plainPart, notice({"Dentro UF - 0,00%", "N/NE - 9,22%", "S/SE - 9,74%",
                               "Imp.Direta - 2,50%", "Imp.Nacional - 10,06%"}));
        add(innerTube, notice({"Dentro UF - 0,00%", "N/NE - 18,73%", "S/SE - 24,94%",
                               "Imp.Direta - 2,50%", "Imp.Nacional - 28,88%"}));
        add(tyre, notice({"Dentro UF - 0,00%", "N/NE - 21,79%", "S/SE - 28,31%",
                          "Imp.Direta - 2,50%", "Imp.Nacional - 32,17%"}));
        add(grease, lubricantNotice());
    } else if (storeCode == "SOLMI") {
        add(plainPart, notice({"Dentro UF - 0,00%", "N/NE - 20,07%", "S/SE - 25,71%",
                               "Imp.Direta - 0,00%", "Imp.Nacional - 28,71%"}));
        add(innerTube, notice({"Dentro UF - 0,00%", "N/NE - 16,74", "S/SE - 23,20%",
                               "Imp.Direta - 0,00%", "Imp.Nacional - 26,88%"}));
        add(tyre, notice({"Dentro UF - 0,00%", "N/NE - 19,60%", "S/SE - 26,26%",
                          "Imp.Direta - 0,00%", "Imp.Nacional - 30,03%"}));
        add(grease, lubricantNotice());
    }
    return out;
}

void ShowOriginNotice(std::string_view storeCode, const ProductInfo& product,
                      std::string_view productLabel, toolkit::Dialogs& dialogs) {
    for (const std::string& text : OriginNotices(storeCode, product, productLabel))
        dialogs.information(text);
}

}  // namespace pravec::pricing
