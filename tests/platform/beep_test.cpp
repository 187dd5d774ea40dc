/*
 * Checks that an installed handler takes the place of the bell character on standard error, and
 * that setting an empty handler brings the bell back.
 */
#include "platform/beep.h"

#include <gtest/gtest.h>

namespace pravec::platform {
namespace {

TEST(Beep, HandlerReplacesTheBellUntilReset) {
    int beeps = 0;
    setBeepHandler([&beeps] { ++beeps; });
    testing::internal::CaptureStderr();
    beep();
    beep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(beeps, 2);

    setBeepHandler({});
    testing::internal::CaptureStderr();
    beep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a");
    EXPECT_EQ(beeps, 2);
}

}  // namespace
}  // namespace pravec::platform
