#pragma once
// Host strings: the counted 8-bit strings that the host passes to the plug-in's exports.
//
// Layout: a 32-bit reference count, a 32-bit length in bytes, the characters (UTF-8), one zero
// byte. The host hands over a pointer to the first character, or null for the empty string. The
// plug-in only reads them during a call and copies what it keeps.

#include <cstdint>
#include <memory>
#include <string_view>

namespace pravec::platform {

// The characters of a host string; empty for null. The length comes from the prefix, so a string
// may contain zero bytes.
std::string_view hostStringView(const char* p);

// Builds a host string (for a host program and for tests). Its reference count is -1, the mark
// of a constant that nobody frees. c_str() is never null, also for the empty string; a host may
// pass null instead, which the plug-in reads as the empty string as well. Copies are deep (and
// a move is a copy), so that no HostString is ever left without characters.
class HostString {
  public:
    explicit HostString(std::string_view text = {});
    HostString(const HostString& other);
    HostString& operator=(const HostString& other);

    const char* c_str() const { return block_.get() + kHeaderBytes; }

  private:
    static constexpr std::size_t kHeaderBytes = 2 * sizeof(std::int32_t);
    std::unique_ptr<char[]> block_;
};

}  // namespace pravec::platform
