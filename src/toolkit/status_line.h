#pragma once
// A window's status line as its modules see it: the progress text of a long operation, hidden
// when the operation ends. The window implements it on its own panel; a test records what it is
// asked. No cost of its own beyond the window's repaint.

#include <string>

namespace pravec::toolkit {

class StatusLine {
  public:
    // Shows the text, painted before the operation goes on.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void HideStatus() = 0;

  protected:
    ~StatusLine() = default;
};

}  // namespace pravec::toolkit
