#pragma once
// TFormConfig, the dialog in which the clerk gives the import layout before every spreadsheet
// import: the header row, the worksheet, the column letters of the general values and, per price
// table, the price rule and the columns of the new prices, the table value and the quantity.
// The import creates a new dialog each time, fills it from the layout (Preencher) and shows it
// modally; "Ok" writes config_columns.ini (one save of the file) and closes the dialog with OK,
// "Cancelar" and Esc close it with Cancel and write nothing.
//
// The columns "60.000", "80.000" and "90.000" are shown but cannot be used: their rule boxes have
// no selection, so their rules are written as -1.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "config/import_layout.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace pravec::config {

class TFormConfig {
  public:
    // One column of the table grid: a price table's controls. The normal table has no quantity,
    // no "Tabela S/N" field and no check box; 90000 has no quantity.
    struct Coluna {
        toolkit::Control* eRegra = nullptr;
        std::array<toolkit::Control*, 6> ePreco{};
        toolkit::Control* eQuantidade = nullptr;
        toolkit::Control* eEntraSaiTabela = nullptr;
        toolkit::Control* eEntraTabela = nullptr;
        toolkit::Control* btLimpar = nullptr;
    };
    enum Tabela { Normal, T50000, T60000, T70000, T80000, T90000 };

    // `file` is where "Ok" writes.
    explicit TFormConfig(toolkit::Application& app,
                         std::filesystem::path file = ConfigColumnsPath());
    TFormConfig(const TFormConfig&) = delete;
    TFormConfig& operator=(const TFormConfig&) = delete;

    toolkit::Form& form() const { return *form_; }
    const Coluna& coluna(Tabela t) const { return colunas_[t]; }

    // Fills the fields from the layout as the import does: the general fields, the normal prices,
    // the normal rule (its change handler runs, which sets the rule of every enabled table), then
    // per promotion table its fields, its check box and, where its rule box is enabled, its rule.
    void Preencher(const ImportLayout& layout);
    // Shows the dialog modally; OK when it was closed with "Ok".
    toolkit::ModalResult ShowModal();

    // The rule box of a table changed: its price fields follow the rule; the normal table's box
    // first sets every enabled table's rule.
    void eRegraChange(Tabela t);
    void btLimparClick(Tabela t);
    // Checks both numbers first: a field that holds no whole number (or a worksheet below 1, a
    // header row below 0) is named in a message, gets the focus, and nothing is written.
    void btOkClick();
    void FormKeyDown(toolkit::Control* target, int& key);

  private:
    void createControls();
    // The field a row of the Enter order moves to from `from`: the next enabled one.
    toolkit::Control* nextByEnter(const toolkit::Control* from) const;
    // The layout as the fields give it; false when a number is bad (the clerk was told).
    bool readFields(ImportLayout& layout);

    toolkit::Application& app_;
    std::filesystem::path file_;
    std::unique_ptr<toolkit::Form> form_;
    std::array<Coluna, 6> colunas_;
};

}  // namespace pravec::config
