// A drive that does not answer keeps no caller waiting: its call comes
// back not ready, the calls after it come back at once while it is held,
// and once it answers again every call goes through.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/drives/cdio/fake_cdio_device.h"
#include "platform/drives/cdio/bounded_cdio_device.h"

using namespace talv;

namespace {

// The fake drive with a door lock that does not return until let go.
class HeldDrive : public cdio_test::FakeCdioDevice {
public:
    CdioResult lockDoor(bool lock) override
    {
        {
            std::unique_lock guard(holdMutex_);
            entered_ = true;
            changed_.notify_all();
            changed_.wait(guard, [&] { return !held_; });
        }
        return FakeCdioDevice::lockDoor(lock);
    }
    void letGo()
    {
        std::lock_guard guard(holdMutex_);
        held_ = false;
        changed_.notify_all();
    }
    void waitEntered()
    {
        std::unique_lock guard(holdMutex_);
        changed_.wait(guard, [&] { return entered_; });
    }

private:
    std::mutex holdMutex_;
    std::condition_variable changed_;
    bool held_ = true, entered_ = false;
};

TEST(BoundedCdioDevice, AHeldCallComesBackNotReadyAndHoldsNoOtherCaller)
{
    HeldDrive drive;
    drive.open();
    drive.trayNow = TrayState::DiscOk;
    BoundedCdioDevice bounded(drive, std::chrono::milliseconds(20));
    EXPECT_EQ(bounded.trayState(), TrayState::DiscOk);

    EXPECT_EQ(bounded.lockDoor(true), CdioResult::NotReady);
    drive.waitEntered();
    // While the lock is held: not ready, no answer, the tray as last said.
    drive.trayNow = TrayState::TrayOpen;
    EXPECT_EQ(bounded.trayState(), TrayState::DiscOk);
    CdioToc toc;
    toc.lastTrack = 99;
    EXPECT_EQ(bounded.readToc(toc), CdioResult::NotReady);
    EXPECT_EQ(toc.lastTrack, 99) << "an unanswered call leaves what it was given";
    EXPECT_EQ(bounded.mediaChanged(), -1);
    EXPECT_FALSE(bounded.hardware());
    EXPECT_GE(bounded.lateCalls(), 5u);
    // Whether the handle is open the device answers at once: a call held
    // is no reason to take it for closed (and to drop the disc for it).
    EXPECT_TRUE(bounded.isOpen());

    // Answered at last, the lock took effect, and the drive answers again.
    drive.letGo();
    while (bounded.trayState() != TrayState::TrayOpen) {
    }
    EXPECT_TRUE(drive.lockedInKernel);
    EXPECT_EQ(bounded.lockDoor(false), CdioResult::Ok);
    EXPECT_FALSE(drive.lockedInKernel);
}

}  // namespace
