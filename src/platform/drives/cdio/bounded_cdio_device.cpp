/*
 * Hands each drive call to one worker thread and waits for its answer no longer than patience_.
 * The path is the same for nearly all methods: call() stores a job and wakes serve(), which runs
 * it with the mutex released; the job then stores its answer and wakes the caller. busy_ admits
 * one job at a time, from the hand-over until the drive has really finished, so a call given up on
 * still turns later ones away. Each method picks the value that stands for "no answer".
 */
#include "platform/drives/cdio/bounded_cdio_device.h"

#include <optional>

namespace talv {

// thread_ is the last member declared, so the mutex, conditions and flags that serve() uses exist
// before the thread starts.
BoundedCdioDevice::BoundedCdioDevice(CdioDevice& device, std::chrono::milliseconds patience)
    : device_(device), patience_(patience), thread_([this] { serve(); })
{
}

BoundedCdioDevice::~BoundedCdioDevice()
{
    {
        // Set under the mutex, or the worker could test stopping_, miss the notification and then
        // sleep for good.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    thread_.join();
}

unsigned long BoundedCdioDevice::lateCalls() const
{
    std::lock_guard lock(mutex_);
    return lateCalls_;
}

void BoundedCdioDevice::serve()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        jobReady_.wait(lock, [&] { return job_ || stopping_; });
        // A job wins over stopping_: one handed over before the destructor ran is still carried
        // out, and the loop ends on the next pass.
        if (!job_) return;
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        // The job locks mutex_ itself to store its answer, and other callers need it to find busy_
        // set and return at once.
        lock.unlock();
        job();
        lock.lock();
    }
}

template <class T>
T BoundedCdioDevice::call(T late, std::function<T(CdioDevice&)> work) const
{
    // Shared with the drive's thread, which may finish the call after the
    // caller has given up on it.
    auto answer = std::make_shared<std::optional<T>>();
    std::unique_lock lock(mutex_);
    if (busy_ || stopping_) {
        ++lateCalls_;
        return late;
    }
    // Set before the lock is released, so no second caller can overwrite job_ before the worker
    // takes it.
    busy_ = true;
    job_ = [this, answer, work = std::move(work)] {
        T value = work(device_);
        {
            std::lock_guard done(mutex_);
            *answer = std::move(value);
            // Cleared under the same lock that stores the answer: a caller that has its answer can
            // make its next call without being turned away.
            busy_ = false;
        }
        // Told with the lock let go, so the caller does not wake only to
        // wait for it.
        answered_.notify_all();
    };
    lock.unlock();
    jobReady_.notify_one();
    lock.lock();
    // The test looks at this call's own answer, so a notification left over from an earlier, late
    // job cannot end the wait.
    if (!answered_.wait_for(lock, patience_, [&] { return answer->has_value(); })) {
        // The job is not cancelled: busy_ stays set until the drive returns, and the late answer
        // is dropped with the last reference to it.
        ++lateCalls_;
        return late;
    }
    return std::move(**answer);
}

CdioResult BoundedCdioDevice::open()
{
    return call<CdioResult>(CdioResult::NotReady, [](CdioDevice& d) { return d.open(); });
}

bool BoundedCdioDevice::isOpen() const { return device_.isOpen(); }

TrayState BoundedCdioDevice::trayState()
{
    // Unanswered, the tray is as the drive last said: a slow answer is no
    // reason to take the disc for gone.
    TrayState t = call<TrayState>(lastTray_, [](CdioDevice& d) { return d.trayState(); });
    lastTray_ = t;
    return t;
}

CdioResult BoundedCdioDevice::readToc(CdioToc& toc)
{
    // The worker fills a shared copy, never the caller's `toc`, which may be gone when a late read
    // ends. The caller's table is changed only on Ok.
    auto read = std::make_shared<CdioToc>();
    CdioResult r = call<CdioResult>(CdioResult::NotReady, [read](CdioDevice& d) { return d.readToc(*read); });
    if (r == CdioResult::Ok) toc = *read;
    return r;
}

std::string BoundedCdioDevice::catalogue()
{
    return call<std::string>("", [](CdioDevice& d) { return d.catalogue(); });
}

DiscText BoundedCdioDevice::cdText()
{
    return call<DiscText>({}, [](CdioDevice& d) { return d.cdText(); });
}

std::optional<CdioHardware> BoundedCdioDevice::hardware()
{
    return call<std::optional<CdioHardware>>(std::nullopt, [](CdioDevice& d) { return d.hardware(); });
}

int BoundedCdioDevice::mediaChanged()
{
    // Late gives -1, not 1: CdDrive takes only 1 for a changed disc, so a slow drive does not make
    // it load the disc again.
    return call<int>(-1, [](CdioDevice& d) { return d.mediaChanged(); });
}

CdioResult BoundedCdioDevice::lockDoor(bool lock)
{
    return call<CdioResult>(CdioResult::NotReady, [lock](CdioDevice& d) { return d.lockDoor(lock); });
}

std::optional<bool> BoundedCdioDevice::doorLocked()
{
    return call<std::optional<bool>>(std::nullopt, [](CdioDevice& d) { return d.doorLocked(); });
}

CdioResult BoundedCdioDevice::eject()
{
    // NotReady after a timeout does not mean that nothing happened: the drive may still eject once
    // it gets to it. The same holds for the other commands that act on the drive.
    return call<CdioResult>(CdioResult::NotReady, [](CdioDevice& d) { return d.eject(); });
}

CdioResult BoundedCdioDevice::closeTray()
{
    return call<CdioResult>(CdioResult::NotReady, [](CdioDevice& d) { return d.closeTray(); });
}

CdioResult BoundedCdioDevice::setSpeed(int times)
{
    return call<CdioResult>(CdioResult::NotReady, [times](CdioDevice& d) { return d.setSpeed(times); });
}

CdioResult BoundedCdioDevice::readAudio(int32_t lsn, uint32_t count, int16_t* samples)
{
    // Runs on the caller's thread, so `samples` need only live as long as this call, and neither
    // patience_ nor busy_ applies.
    return device_.readAudio(lsn, count, samples);
}

CdioResult BoundedCdioDevice::playAudio(int32_t startLsn, int32_t endLsn)
{
    return call<CdioResult>(CdioResult::NotReady,
                            [startLsn, endLsn](CdioDevice& d) { return d.playAudio(startLsn, endLsn); });
}

CdioResult BoundedCdioDevice::pauseAudio()
{
    return call<CdioResult>(CdioResult::NotReady, [](CdioDevice& d) { return d.pauseAudio(); });
}

CdioResult BoundedCdioDevice::resumeAudio()
{
    return call<CdioResult>(CdioResult::NotReady, [](CdioDevice& d) { return d.resumeAudio(); });
}

CdioResult BoundedCdioDevice::stopAudio()
{
    return call<CdioResult>(CdioResult::NotReady, [](CdioDevice& d) { return d.stopAudio(); });
}

CdioResult BoundedCdioDevice::seek(int32_t lsn)
{
    return call<CdioResult>(CdioResult::NotReady, [lsn](CdioDevice& d) { return d.seek(lsn); });
}

CdioResult BoundedCdioDevice::readSubchannel(CdioSubchannel& report)
{
    auto read = std::make_shared<CdioSubchannel>();
    CdioResult r = call<CdioResult>(CdioResult::NotReady, [read](CdioDevice& d) { return d.readSubchannel(*read); });
    if (r == CdioResult::Ok) report = *read;
    return r;
}

CdioResult BoundedCdioDevice::setAudioPorts(const CdioAudioPorts& ports)
{
    // `ports` is captured by value, because the job can outlive the caller's reference.
    return call<CdioResult>(CdioResult::NotReady, [ports](CdioDevice& d) { return d.setAudioPorts(ports); });
}

}  // namespace talv
