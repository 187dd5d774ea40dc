/*
 * Reads and builds strings with a counted header in front of the characters. The pointer handed
 * around is to the first character, so the reader steps back from it to find the length, and the
 * constructor lays the block out to match.
 */
#include "platform/hoststring.h"

#include <cstring>
#include <limits>

#include "platform/error.h"

namespace pravec::platform {

std::string_view hostStringView(const char* p) {
    if (p == nullptr) {
        return {};
    }
    std::int32_t length = 0;
    // The length sits in the four bytes just before the characters; a negative one reads as empty.
    std::memcpy(&length, p - sizeof(std::int32_t), sizeof length);
    return length > 0 ? std::string_view(p, static_cast<std::size_t>(length)) : std::string_view();
}

HostString::HostString(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw Error("Texto longo demais para o programa hospedeiro: " +
                    std::to_string(text.size()) + " bytes");
    }
    const std::int32_t refCount = -1;
    const auto length = static_cast<std::int32_t>(text.size());
    // Header, characters and closing zero: "abc" takes 8 + 3 + 1 = 12 bytes.
    block_ = std::make_unique<char[]>(kHeaderBytes + text.size() + 1);
    std::memcpy(block_.get(), &refCount, sizeof refCount);
    std::memcpy(block_.get() + sizeof refCount, &length, sizeof length);
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!text.empty()) {
        std::memcpy(block_.get() + kHeaderBytes, text.data(), text.size());
    }
    block_[kHeaderBytes + text.size()] = '\0';
}

HostString::HostString(const HostString& other) : HostString(hostStringView(other.c_str())) {}

HostString& HostString::operator=(const HostString& other) {
    // Copying first leaves this string as it was if the allocation fails, and makes
    // self-assignment work.
    HostString copy(other);
    block_.swap(copy.block_);
    return *this;
}

}  // namespace pravec::platform
