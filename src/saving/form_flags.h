#pragma once
// TFormFlags, the "Flags" dialog: the six promotion flags of a product family and its ABC letter,
// edited as a whole. A modal form with a fixed dialog frame, centred on the main window:
//
//   eFlag1 ... eFlag6  "Flag 1" ... "Flag 6"  digits only, three at most
//   eFlagAbc           "Flag ABC"             an empty item, then "A" to "Z"
//   btOk "Ok", Button2 "Cancelar"             on a panel at the bottom
//
// Enter moves on to the next control; on a button it presses it. Esc cancels.

#include <array>
#include <memory>
#include <string>

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace pravec::saving {

// The family's promotion flags as the dialog shows and returns them.
struct FlagSet {
    std::array<int, 6> flags{};
    std::string abc;  // one letter, or empty
};

class TFormFlags {
  public:
    explicit TFormFlags(toolkit::Application& app);

    toolkit::Form& form() const { return *form_; }
    toolkit::Control& eFlag(std::size_t index) const { return *eFlag_[index]; }

    // Fills the boxes with the flags as decimal text and selects the letter's item (none when
    // no item has it).
    void show(const FlagSet& values);
    // What the clerk left: an empty box is 0, a box that is no number too; the letter only when
    // an item after the empty one is selected.
    FlagSet values() const;

    // eFlag1 ... eFlag6: only the digits, Backspace and Enter reach the box; Enter moves on.
    void eFlagKeyPress(toolkit::Control& sender, char32_t& key);
    void eFlagAbcKeyPress(toolkit::Control& sender, char32_t& key);

  private:
    std::unique_ptr<toolkit::Form> form_;
    std::array<toolkit::Control*, 6> eFlag_{};
    toolkit::Control* eFlagAbc_ = nullptr;
};

}  // namespace pravec::saving
