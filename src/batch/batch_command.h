#pragma once
// The main window's command "Automático" (Button5): opens a batch window for the store chosen on
// the main window, lets the clerk build or load the list there, and, when the window was left
// with "Executar" and the list has rows, hands the list and the run's options to the run.
// CalculoEmLote is set while the command runs, however it ends.

#include <functional>
#include <string>
#include <vector>

#include "batch/tfrm_lote.h"
#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "toolkit/status_line.h"

namespace pravec::batch {

// What the batch window leaves for the run: a copy of its list, the options, the store it was
// built for and the spreadsheet it came from (ArquivoLote of the history records).
struct BatchRun {
    std::vector<ListRecord> rows;
    RunOptions options;
    std::string EmpresaLote;
    std::string ArquivoLote;
};

class BatchCommand final : private BatchWindowOpener {
  public:
    // What the command asks of the window's run, which the window connects (one virtual call a
    // step).
    class RunSteps {
      public:
        // Runs a list left with "Executar".
        virtual void Executar(BatchRun& run) = 0;
        // "Simular" of the batch window: the list as it stands with the window's options and the
        // highlighting threshold (TFrmLote::QuedaMaxima); the window stays open.
        virtual void Simular(const BatchRun& run, double maxDropPercent) = 0;

      protected:
        ~RunSteps() = default;
    };

    // `status` is the main window's status line, handed to every batch window for the progress
    // of its spreadsheet import.
    BatchCommand(toolkit::Application& app, data::Database& database, pricing::WindowState& state,
                 pricing::CalculationSheet& sheet, BatchFlags& flags, toolkit::StatusLine& status,
                 RunSteps& steps);

    // The store code of the main window's store box as spreadsheets write it (LUNDRÁ as LUNDRA,
    // FERNOG as FERNO).
    static std::string ListStoreCode(const std::string& storeCode);
    // What a batch window leaves for a run: its list, options, store and spreadsheet.
    BatchRun RunOf(TFrmLote& frm) const;

    void Button5Click();

    BatchFlags& flags() { return flags_; }

    // Runs for every batch window the command makes, before it is shown.
    std::function<void(TFrmLote&)> WindowCreated;

  private:
    // "Simular" of a batch window the command opened.
    void Simular(TFrmLote& frm) override;

    toolkit::Application& app_;
    data::Database& database_;
    pricing::WindowState& state_;
    pricing::CalculationSheet& sheet_;
    BatchFlags& flags_;
    toolkit::StatusLine& status_;
    RunSteps& steps_;
};

}  // namespace pravec::batch
