/*
 * Writes a family's flags and marks to the database as the clerk changes them on the window, and
 * gives batches two upserts that touch chosen columns. The window's handlers share one path: leave
 * if no product is on the sheet, take the key from FamilyCode, write through WriteAtOnce, and then
 * bring the loaded values, the boxes or the promotion panel into line. That order matters, because
 * WriteAtOnce throws on failure and so skips the updates that follow it. The batch functions use
 * neither the sheet nor the loaded product; both go through upsertFlags, which builds its
 * statement from the columns that have something to store.
 */
#include "saving/flags.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "saving/form_flags.h"
#include "saving/immediate_write.h"
#include "saving/rights.h"
#include "toolkit/application.h"

namespace pravec::saving {

using pricing::Field;
using toolkit::Control;

namespace {

// The fields a restricted numerical promotion locks.
constexpr Field kRestricted[] = {Field::VlCalculado1,   Field::VlCalculado2,  Field::VlCalculado3,
                                 Field::VlCalculado4,   Field::VlBalcao5,     Field::VlBalcao6,
                                 Field::ePromoNumerica, Field::ePromoComissao};

// For a product code, over flag1, flag2... whose text is there and `lastColumn` unless its text
// is "-", each bound as its text; nothing is written when no column is there. One write in a
// transaction of its own.
void upsertFlags(data::Database& database, const std::string& table, int code,
                 std::span<const std::string> flags, const std::string& lastColumn,
                 const std::string& last) {
    // A code outside the seven-digit range is passed over silently, so a caller gets no sign that
    // nothing was written.
    if (code < 1000000 || code > 9999999)
        return;
    // Holds pointers to the caller's strings, not copies; this is sound because WriteAtOnce runs
    // the statement before this function returns.
    std::vector<std::pair<std::string, const std::string*>> present;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // The column number comes from the position, not from how many were kept: with the first
        // text empty and the second "5", the column is flag2.
        if (!flags[i].empty())
            present.emplace_back("flag" + std::to_string(i + 1), &flags[i]);
    }
    // An empty text is written here, unlike an empty flag above; "-" alone means leave the column
    // as it is.
    if (last != "-")
        present.emplace_back(lastColumn, &last);
    if (present.empty())
        return;
    std::vector<std::string> columns;
    for (const auto& [column, text] : present)
        columns.push_back(column);
    WriteAtOnce(database, [&](data::Query& w) {
        w.setSql(FlagsUpsertSql(table, columns));
        w.param("produto").setInt(code);
        // The column names double as parameter names, as FlagsUpsertSql writes them, so both must
        // be built from the same list.
        for (const auto& [column, text] : present)
            w.param(column).setString(*text);
        w.execSql();
    });
}

}  // namespace

// Column and table names go into the text as they are, since SQL parameters can stand for values
// but not for names. For flag2 and flag_abc the lists become "(produto , flag2, flag_abc)" and
// "(:produto, :flag2, :flag_abc)".
std::string FlagsUpsertSql(const std::string& table, const std::vector<std::string>& columns) {
    std::string names;
    std::string values;
    for (const std::string& column : columns) {
        names += ", " + column;
        values += ", :" + column;
    }
    return "Update or Insert into " + table + " (produto " + names + ") Values (:produto" + values +
           ") Matching (Produto) ";
}

Flags::Flags(pricing::CalculationSheet& sheet, data::Database& database, PromotionPanel& panel,
             toolkit::StatusLine& status)
    : sheet_(sheet),
      state_(sheet.state()),
      form_(sheet.form()),
      database_(database),
      panel_(panel),
      status_(status) {
    // The handlers capture `this`, so this object must stay at its address for as long as the form
    // can raise these events.
    form_.control("btFlags").onClick = [this](Control& c) { btFlagsClick(c); };
    sheet_.control(Field::ePromoNumerica).onExit = [this](Control& c) { ePromoNumericaExit(c); };
    Control& comissao = sheet_.control(Field::ePromoComissao);
    comissao.onExit = [this](Control& c) { ePromoComissaoExit(c); };
    comissao.onKeyPress = [this](Control& c, char32_t& key) { ePromoComissaoKeyPress(c, key); };
    form_.control("eECommerce").onClick = [this](Control& c) { eECommerceClick(c); };
    form_.control("eAutomatico").onClick = [this](Control& c) { eAutomaticoClick(c); };
}

void Flags::btFlagsClick(Control&) {
    if (!state_.ProductOnSheet)
        return;
    pricing::LoadedProduct& loaded = state_.loaded;
    TFormFlags dialog(form_.application());
    dialog.show(
        {{loaded.Flag1, loaded.Flag2, loaded.Flag3, loaded.Flag4, loaded.Flag5, loaded.Flag6},
         loaded.FlagAbc});
    if (form_.application().dialogs().showModal(dialog.form()) != toolkit::ModalResult::Ok)
        return;
    const FlagSet v = dialog.values();
    const int code = FamilyCode(form_);
    WriteAtOnce(database_, [&](data::Query& w) {
        w.setSql(kFlagsSql);
        w.param("produto").setInt(code);
        for (std::size_t i = 0; i < v.flags.size(); ++i)
            w.param("flag" + std::to_string(i + 1)).setInt(v.flags[i]);
        w.param("flagAbc").setString(v.abc);
        w.execSql();
    });
    // Reached only after the commit; a failed write has thrown by now and the loaded flags keep
    // their old values.
    loaded.Flag1 = v.flags[0];
    loaded.Flag2 = v.flags[1];
    loaded.Flag3 = v.flags[2];
    loaded.Flag4 = v.flags[3];
    loaded.Flag5 = v.flags[4];
    loaded.Flag6 = v.flags[5];
    loaded.FlagAbc = v.abc;
    // The baselines must follow the flags, or the next exit from either box would compare with the
    // value before the dialog and ask for a confirmation.
    loaded.Flag2Baseline = loaded.Flag2;
    loaded.Flag1Baseline = loaded.Flag1;
    // The boxes show what is stored now, so that leaving them asks nothing.
    sheet_.setValue(Field::ePromoNumerica, loaded.Flag2);
    sheet_.setValue(Field::ePromoComissao, loaded.Flag1);
}

// `baseline` and `flag` refer to members of the loaded product, so setting them at the end updates
// what later exits compare with. After a refusal neither changes and the box keeps its text, so
// leaving it again asks again.
void Flags::promotionExit(Field field, int& baseline, int& flag, const char* question,
                          const char* sql) {
    if (!state_.ProductOnSheet)
        return;
    // The box's value is a double; lround takes it to the nearest whole number, halves away from
    // zero, so 2.5 is compared and stored as 3.
    const int v = static_cast<int>(std::lround(sheet_.value(field)));
    if (v == baseline)
        return;
    const toolkit::Button answer = form_.application().dialogs().message(
        question, toolkit::MessageType::Confirmation, toolkit::Buttons::YesNo, "Confirmação",
        toolkit::Button::No);
    if (answer != toolkit::Button::Yes)
        return;
    const int code = FamilyCode(form_);
    WriteAtOnce(database_, [&](data::Query& w) {
        w.setSql(sql);
        w.param("produto").setInt(code);
        w.param("promocao").setInt(v);
        w.execSql();
    });
    baseline = v;
    flag = v;
}

void Flags::ePromoNumericaExit(Control&) {
    promotionExit(Field::ePromoNumerica, state_.loaded.Flag2Baseline, state_.loaded.Flag2,
                  "Confirma a altaração da promoção numérica?", kNumericalPromotionSql);
}

void Flags::ePromoComissaoExit(Control&) {
    promotionExit(Field::ePromoComissao, state_.loaded.Flag1Baseline, state_.loaded.Flag1,
                  "Confirma a altaração da promoção de comissão?", kCommissionPromotionSql);
}

void Flags::ePromoComissaoKeyPress(Control& sender, char32_t& key) {
    // A field of the sheet: nothing that cannot be part of a number gets in.
    if (!sheet_.acceptsCharacter(sender, key)) {
        // A key set to 0 is swallowed; returning here also keeps it from moving the focus.
        key = 0;
        return;
    }
    if (key == toolkit::chars::Enter)
        form_.focusNext(&sender, true);
    // The Backspace deletes in the box first; the focus moves afterwards.
    if (key == toolkit::chars::Backspace)
        form_.afterKey([this, &sender] { form_.focusNext(&sender, false); });
}

void Flags::eECommerceClick(Control& box) {
    // Putting the box back after a failure can raise this same click; restoring_ stops it from
    // starting another write.
    if (restoring_ || !state_.ProductOnSheet)
        return;
    // The box already shows the new state when the click arrives, so the state before it is the
    // opposite one, which the catch block relies on.
    const bool on = box.checked();
    try {
        const int code = FamilyCode(form_);
        WriteAtOnce(database_, [&](data::Query& w) {
            w.setSql(kWebMarkSql);
            w.param("site").setString(on ? "S" : "N");
            w.param("Codigo").setInt(code);
            w.execSql();
        });
    } catch (...) {
        // The mark was not written: the box shows the stored one.
        restoring_ = true;
        box.setChecked(!on);
        restoring_ = false;
        // Thrown on so that the caller still learns of the failure once the box is back.
        throw;
    }
}

void Flags::eAutomaticoClick(Control& choice) {
    if (!state_.ProductOnSheet || choice.itemIndex() < 0)
        return;
    const std::string mark = choice.text();
    // Declared before the text is shown, so its lifetime covers the write, also one that throws.
    const toolkit::StatusHiddenAtEnd hidden{status_};
    status_.ShowStatus("Gravando informação na loja " + sheet_.eLojas().text());
    const int code = FamilyCode(form_);
    // Written before the panel is touched: if this throws, the panel still matches the stored
    // mark.
    WriteAtOnce(database_, [&](data::Query& w) {
        w.setSql(kPromotionMarkSql);
        w.param("Calc_Auto").setString(mark);
        w.param("Codigo").setInt(code);
        w.execSql();
    });
    // Any text other than exactly "SIM" takes the family out of the promotions.
    if (mark != "SIM") {
        // With the write guard on, clearing each box takes its copy out of Tabela.
        state_.ProductLoaded = true;
        panel_.DisablePromotionPanel();
    } else {
        panel_.EnablePromotionPanel();
    }
    sheet_.eDataEntrada().setFocus();
}

void Flags::ApplyPromotionRestriction() {
    const bool allowed =
        !IsRestrictedPromotion(state_.rights, sheet_.control(Field::ePromoNumerica).text());
    // The result is set both ways, so an unrestricted product loaded after a restricted one gets
    // its fields and the button back.
    for (Field f : kRestricted)
        sheet_.control(f).setEnabled(allowed);
    // The flags dialog would change the promotion number, and so lift the restriction.
    form_.control("btFlags").setEnabled(allowed);
}

void UpsertPromotionFlags(data::Database& database, int code,
                          const std::array<std::string, 6>& flags, const std::string& flagAbc) {
    // An empty `flagAbc` is stored as an empty text, whereas an empty entry in `flags` leaves its
    // column alone.
    upsertFlags(database, "n_promocao", code, flags, "flag_abc", flagAbc);
}

void UpsertPurchaseFlags(data::Database& database, int code,
                         const std::array<std::string, 3>& flags, const std::string& note) {
    upsertFlags(database, "n_compras", code, flags, "observacao", note);
}

}  // namespace pravec::saving
