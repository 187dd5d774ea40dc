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

// Hides the status line when it goes, also when the operation failed.
class StatusHiddenAtEnd {
  public:
    explicit StatusHiddenAtEnd(StatusLine& status) : status_(status) {}
    ~StatusHiddenAtEnd() { status_.HideStatus(); }
    StatusHiddenAtEnd(const StatusHiddenAtEnd&) = delete;
    StatusHiddenAtEnd& operator=(const StatusHiddenAtEnd&) = delete;

  private:
    StatusLine& status_;
};

}  // namespace pravec::toolkit
