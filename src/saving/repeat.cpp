/*
 * Holds the entry data of the last committed save in saved_ and puts them onto another product on
 * request. KeepEntryData reads them from the sheet, btRepetirClick writes them back and then has
 * the sheet recalculated. Both walk kRateFields, which pairs a sheet field with its slot in the
 * typed-rate memory, and a rate's place in that table is also its index in the saved rates. Saved
 * rates without a value mean "leave the sheet's own rate alone".
 */
#include "saving/repeat.h"

#include <utility>

#include "toolkit/application.h"

namespace pravec::saving {

namespace {

using pricing::Field;
using pricing::TypedRate;
using pricing::TypedRateMemory;
using toolkit::Control;

// The entry rates and their memory, in the order of the entry block.
constexpr std::pair<Field, TypedRate TypedRateMemory::*> kRateFields[] = {
    {Field::eIPI_Entrada, &TypedRateMemory::IPI_Entrada},
    {Field::eSubstituicao, &TypedRateMemory::Substituicao},
    {Field::ePIS_Entrada, &TypedRateMemory::PIS_Entrada},
    {Field::eCofins_Entrada, &TypedRateMemory::Cofins_Entrada},
    {Field::eICMS_Entrada, &TypedRateMemory::ICMS_Entrada},
};

}  // namespace

RepeatEntry::RepeatEntry(pricing::CalculationSheet& sheet) : sheet_(sheet), state_(sheet.state()) {
    static_assert(std::size(kRateFields) == kRates);
    sheet_.form().control("btRepetir").onClick = [this](Control& c) { btRepetirClick(c); };
}

void RepeatEntry::KeepEntryData() {
    if (state_.CalculoEmLote)
        return;
    EntryData data{state_.productInfo.StoreCode, state_.loaded.Codigo_Referencia,
                   sheet_.productCode(),         sheet_.eDataEntrada().text(),
                   sheet_.value(Field::eFrete),  {}};
    // Worked out while saved_ still holds the earlier save, which is replaced only at the end.
    // Store and family must both match before older rates are carried on.
    const bool sameFamily = saved_ && saved_->store == data.store && saved_->family == data.family;
    for (std::size_t i = 0; i < kRates; ++i) {
        const auto [field, memory] = kRateFields[i];
        // A rate typed now wins over a kept one. If the first save of a family typed ICMS 12 and
        // the second typed only IPI 5, the second leaves both 12 and 5; for another family, ICMS
        // would stay empty.
        if ((state_.typedRates.*memory).typedByClerk()) {
            data.rates[i] = sheet_.value(field);
        } else if (sameFamily) {
            data.rates[i] = saved_->rates[i];
        }
    }
    saved_ = std::move(data);
}

void RepeatEntry::btRepetirClick(Control& sender) {
    toolkit::Dialogs& dialogs = sheet_.form().application().dialogs();
    // Tested before the state of the button, so an empty sheet gets its message even while the
    // command is disabled.
    if (!state_.ProductOnSheet) {
        dialogs.information(
            "Não há produto na planilha: digite o código do produto em que os dados de entrada "
            "devem ser repetidos.");
        return;
    }
    if (!sender.enabled())
        return;
    if (!saved_) {
        dialogs.information(
            "Nenhum produto foi gravado nesta janela: não há dados de entrada para repetir.");
        return;
    }
    const std::string store = sheet_.storeCode();
    if (saved_->store != store) {
        dialogs.information("Os dados de entrada do último produto gravado (" +
                            std::to_string(saved_->code) + ") são da loja " + saved_->store +
                            " e não se repetem na loja " + store + ".");
        return;
    }

    // What the clerk was typing is checked first, as before a save.
    if (Control* focused = sheet_.form().focused(); focused && focused->onValidate)
        focused->onValidate(*focused);

    sheet_.eDataEntrada().setText(saved_->entryDate);
    sheet_.setValue(Field::eFrete, saved_->freight);
    for (std::size_t i = 0; i < kRates; ++i) {
        if (!saved_->rates[i])
            continue;
        const auto [field, memory] = kRateFields[i];
        TypedRate& typed = state_.typedRates.*memory;
        // The old value must be read before setValue replaces it. With 7 on the sheet and 12
        // saved, the memory holds 7 on enter and 12 on exit, as if the rate had been typed over.
        typed.ValueOnEnter = sheet_.value(field);
        typed.ValueOnExit = *saved_->rates[i];
        typed.Repeated = true;
        sheet_.setValue(field, *saved_->rates[i]);
    }
    if (state_.loaded.Codigo_Referencia != saved_->family)
        state_.OutOfStateDone = false;
    state_.SheetChanged = true;
    // The engine's function may be unset; the repeated values then stay on the sheet without a
    // recalculation.
    if (sheet_.engine().RecalculateSheet)
        sheet_.engine().RecalculateSheet();
}

}  // namespace pravec::saving
