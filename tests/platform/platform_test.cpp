// The waits the seam gives every caller, on the rig's virtual clock.
#include <gtest/gtest.h>

#include "rig/virtual_platform.h"

namespace talv {
namespace {

// A hold is measured in times of day, so one that passes midnight ends
// there; it sleeps through what is typed and leaves it to be read.
TEST(ClockWaits, MidnightEndsAWaitAtOnce)
{
    VirtualPlatform platform(86400 - 0.05);
    platform.holdSeconds(1);
    EXPECT_LT(platform.clock().now(), 0.1);
    VirtualPlatform later(3600);
    later.type(0.5, "x");
    later.holdSeconds(1);
    EXPECT_NEAR(later.clock().now(), 1.0, 0.02);
    later.holdSeconds(0.4);
    EXPECT_NEAR(later.clock().now(), 1.4, 0.02);
    EXPECT_TRUE(later.keyPending());  // left for the next read
}

} // namespace
} // namespace talv
