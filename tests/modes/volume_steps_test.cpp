#include "modes/volume_steps.h"

#include <gtest/gtest.h>

namespace talv {
namespace {

TEST(VolumeSteps, StepsAlongTheScaleKeepingTheBalance)
{
    struct Case {
        Volumes now, balance;
        int direction;
        Volumes after;
    } cases[] = {
        {{255, 255}, {255, 255}, -1, {181, 181}},
        {{181, 181}, {255, 255}, +1, {255, 255}},
        {{255, 255}, {255, 255}, +1, {255, 255}},  // the top stays
        {{2, 2}, {255, 255}, -1, {0, 0}},          // the last step is silence
        {{0, 0}, {255, 255}, -1, {0, 0}},
        {{0, 0}, {255, 255}, +1, {2, 2}},
        // A level off the scale (from TALV) steps to the scale's next level.
        {{200, 200}, {200, 200}, +1, {255, 255}},
        {{200, 200}, {200, 200}, -1, {181, 181}},
        // The quieter side keeps its share, rounded.
        {{200, 100}, {200, 100}, +1, {255, 128}},
        {{200, 100}, {200, 100}, -1, {181, 91}},
        {{100, 200}, {100, 200}, -1, {91, 181}},
        {{255, 0}, {255, 0}, -1, {181, 0}},
        // Back from silence the shares are the balance's, not lost at zero.
        {{0, 0}, {200, 100}, +1, {2, 1}},
        {{64, 32}, {200, 100}, +1, {90, 45}},
        // Volumes of 0 and 0 at start share equally.
        {{0, 0}, {0, 0}, +1, {2, 2}},
        // Out-of-range volumes count as their nearest.
        {{999, 999}, {999, 999}, -1, {181, 181}},
    };
    for (const Case& c : cases) {
        const Volumes got = stepVolumes(c.now, c.balance, c.direction);
        EXPECT_EQ(got, c.after) << c.now.left << "/" << c.now.right << " balance " << c.balance.left << "/"
                                << c.balance.right << " step " << c.direction << ": got " << got.left << "/"
                                << got.right;
    }
}

TEST(VolumeSteps, DownAndUpAgainComesBackToTheSameVolumes)
{
    const Volumes balance{200, 150};
    Volumes v = stepVolumes({255, 191}, balance, -1);
    for (int i = 0; i < 20; ++i) v = stepVolumes(v, balance, -1);
    EXPECT_EQ(v, (Volumes{0, 0}));
    for (int i = 0; i < 15; ++i) v = stepVolumes(v, balance, +1);
    EXPECT_EQ(v, (Volumes{255, 191}));
}

} // namespace
} // namespace talv
