/*
 * Checks the memory layout that HostString builds and hostStringView reads: a reference count and
 * a length, four bytes each, directly before the character the pointer addresses. prefixOf reads
 * those eight bytes back, so the tests can compare the stored fields with what the view returns.
 */
#include "platform/hoststring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace pravec::platform {
namespace {

struct Prefix {
    std::int32_t refCount;
    std::int32_t length;
};

Prefix prefixOf(const char* p) {
    Prefix prefix{};
    // Copies the bytes because p is a plain character pointer: casting it to Prefix* would assume
    // alignment and an object that may not be there.
    std::memcpy(&prefix, p - sizeof prefix, sizeof prefix);
    return prefix;
}

TEST(HostString, BuildsTheHostLayout) {
    const std::string text = R"(srv:d:\zeph\dados\zeph.fdb)";
    const HostString s(text);
    const Prefix prefix = prefixOf(s.c_str());
    EXPECT_EQ(prefix.refCount, -1);
    EXPECT_EQ(prefix.length, static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(std::string(s.c_str()), text);
    EXPECT_EQ(s.c_str()[text.size()], '\0');
    EXPECT_EQ(hostStringView(s.c_str()), text);
}

TEST(HostString, EmptyIsNotNullAndReadsEmpty) {
    const HostString empty;
    ASSERT_NE(empty.c_str(), nullptr);
    EXPECT_EQ(prefixOf(empty.c_str()).length, 0);
    EXPECT_EQ(empty.c_str()[0], '\0');
    EXPECT_TRUE(hostStringView(empty.c_str()).empty());
}

TEST(HostStringView, NullIsTheEmptyString) {
    EXPECT_TRUE(hostStringView(nullptr).empty());
}

TEST(HostStringView, LengthComesFromThePrefixNotTheTerminator) {
    // A host block whose prefix counts three of the six characters.
    alignas(std::int32_t) char block[8 + 7] = {};
    const Prefix prefix{1, 3};
    std::memcpy(block, &prefix, sizeof prefix);
    // Seven bytes include the terminator, so a reader that ran to the zero would return abcdef
    // instead of abc.
    std::memcpy(block + 8, "abcdef", 7);
    EXPECT_EQ(hostStringView(block + 8), "abc");

    const HostString withZero(std::string_view("a\0b", 3));
    EXPECT_EQ(hostStringView(withZero.c_str()), std::string_view("a\0b", 3));
}

TEST(HostString, CopiesOwnTheirCharacters) {
    auto original = std::make_unique<HostString>("Cálculos");
    const HostString copy(*original);
    HostString assigned;
    assigned = *original;
    // Frees the source before the comparisons: copies that merely pointed at its characters would
    // now dangle.
    original.reset();
    EXPECT_EQ(hostStringView(copy.c_str()), "Cálculos");
    EXPECT_EQ(hostStringView(assigned.c_str()), "Cálculos");
}

}  // namespace
}  // namespace pravec::platform
