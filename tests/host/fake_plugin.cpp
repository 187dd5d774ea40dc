// A plug-in of another category, and (built without FAKE_FULL) a library that is no plug-in.
#include <cstdint>
#include <string_view>

#include "platform/olestr.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void store(char16_t** out, std::string_view text) {
    OleStrFree(*out);
    *out = OleStrFromUtf8(text.data(), text.size());
}
}  // namespace

EXPORT void Description(char16_t** out) {
    store(out, "Etiquetas");
}
EXPORT void Category(char16_t** out) {
    store(out, "Relatórios");
}
EXPORT std::int32_t SelectIcon() {
    return 3;
}
#ifdef FAKE_FULL
EXPORT std::int32_t CategoryIcon() {
    return 4;
}
EXPORT void CallProc(const char*, void*, std::int32_t, std::int32_t, const char*, const char*,
                     const char*, const char*) {}
#endif
