#pragma once
// The system beep. The renderer installs the real one; tests install a counter.

#include <functional>

namespace pravec::platform {

void beep();
// Replaces what beep() does; an empty function restores the default (a BEL on the terminal).
void setBeepHandler(std::function<void()> handler);

}  // namespace pravec::platform
