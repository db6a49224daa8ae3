#include "platform/drives/cdio/door_guard.h"

#include <linux/cdrom.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cstdlib>

namespace talv::door_guard {

namespace {

// Lock-free atomics only: the signal handlers read them.
constexpr int SLOTS = 26;
std::atomic<int> lockedFds[SLOTS] = {};  // fd + 1, 0 for a free slot
std::atomic<bool> keep{false};
static_assert(std::atomic<int>::is_always_lock_free);

void atExit()
{
    if (!keep.load()) unlockAll();
}

}  // namespace

void noteLocked(int fd)
{
    if (fd < 0) return;
    for (auto& slot : lockedFds)
        if (slot.load() == fd + 1) return;
    for (auto& slot : lockedFds) {
        int expected = 0;
        if (slot.compare_exchange_strong(expected, fd + 1)) return;
    }
}

void noteUnlocked(int fd)
{
    for (auto& slot : lockedFds) {
        int expected = fd + 1;
        slot.compare_exchange_strong(expected, 0);
    }
}

void release(int fd)
{
    for (auto& slot : lockedFds) {
        int expected = fd + 1;
        if (slot.compare_exchange_strong(expected, 0) && !keep.load()) ioctl(fd, CDROM_LOCKDOOR, 0);
    }
}

void unlockAll()
{
    for (auto& slot : lockedFds) {
        int fd = slot.load() - 1;
        if (fd < 0) continue;
        // Refused with EBUSY while another handle of ours is open, the
        // kernel still forgets to keep the door locked, and the last close
        // (the process ending) unlocks it.
        ioctl(fd, CDROM_LOCKDOOR, 0);
    }
}

void keepLocked() { keep.store(true); }

void unlockAtExit()
{
    static bool installed = std::atexit(atExit) == 0;
    (void)installed;
}

}  // namespace talv::door_guard
