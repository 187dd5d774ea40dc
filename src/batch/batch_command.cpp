/*
 * Opens the batch window modally and passes what it leaves to RunSteps. Button5Click resets the
 * shared flags, shows the window and reads them back once it closes, so they carry the clerk's
 * decision out of it; Simular is the window's call back into the command. Both paths take the list
 * through RunOf, as a copy.
 */
#include "batch/batch_command.h"

#include "data/stores.h"

namespace pravec::batch {

BatchCommand::BatchCommand(toolkit::Application& app, data::Database& database,
                           pricing::WindowState& state, pricing::CalculationSheet& sheet,
                           BatchFlags& flags, toolkit::StatusLine& status, RunSteps& steps)
    : app_(app),
      database_(database),
      state_(state),
      sheet_(sheet),
      flags_(flags),
      status_(status),
      steps_(steps) {}

std::string BatchCommand::ListStoreCode(const std::string& storeCode) {
    if (const auto store = data::findStore(storeCode))
        return std::string(store->configKey);
    return storeCode;
}

BatchRun BatchCommand::RunOf(TFrmLote& frm) const {
    BatchRun run;
    run.rows = frm.csDados().rows();
    run.options = frm.options();
    run.EmpresaLote = frm.EmpresaLote();
    run.ArquivoLote = flags_.UltimaPlanilha;
    return run;
}

void BatchCommand::Button5Click() {
    // The destructor clears the flag on the early return and on an exception too; the run started
    // at the end is still inside its scope.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(state_.CalculoEmLote);
    state_.PrecosGravadosLote = false;

    BatchRun run;
    {
        TFrmLote frm(app_, database_, flags_,
                     {ListStoreCode(sheet_.eLojas().text()), state_.productInfo.StoreCode,
                      state_.CurrentUserName, state_.rights, &status_, this});
        if (WindowCreated)
            WindowCreated(frm);
        frm.control("btCalcular").setEnabled(false);
        // flags_ outlives the windows, so an "Executar" left by an earlier one could otherwise
        // start a run.
        flags_.LoteExecutar = false;
        flags_.LoteAplicarPrecos = false;
        app_.dialogs().showModal(frm.form());
        // Copied before the block ends, because the window is destroyed there and the run starts
        // afterwards.
        run = RunOf(frm);
    }
    if (run.rows.empty() || !flags_.LoteExecutar) {
        sheet_.eCodigo().setFocus();
        return;
    }
    steps_.Executar(run);
}

void BatchCommand::Simular(TFrmLote& frm) {
    steps_.Simular(RunOf(frm), frm.QuedaMaxima());
}

}  // namespace pravec::batch
