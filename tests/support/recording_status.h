#pragma once
// A status line that keeps what a module asked of it, for a module tested without its window:
// each text shown, and "(hidden)" for each hide.

#include <string>
#include <vector>

#include "toolkit/status_line.h"

namespace pravec::testsupport {

class RecordingStatusLine final : public toolkit::StatusLine {
  public:
    void ShowStatus(const std::string& text) override { asked.push_back(text); }
    void HideStatus() override { asked.push_back("(hidden)"); }

    std::vector<std::string> asked;
};

}  // namespace pravec::testsupport
