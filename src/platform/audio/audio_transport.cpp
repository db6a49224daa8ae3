#include "platform/audio/audio_transport.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

namespace talv {

AudioTransport::AudioTransport(SectorSource& source, AudioSink& sink, AudioTransportConfig config)
    : source_(source), sink_(sink), config_(config), channels_(ChannelControl{}.pack()),
      // The ring holds the read-ahead and, behind it, what the sink has
      // queued but not played: those frames are written again after a
      // pause on a device that cannot hold them.
      ring_(size_t(config.readAheadFrames) * SAMPLES_PER_FRAME + sink.bufferFrames())
{
    config_.readChunkFrames = std::clamp<uint32_t>(config_.readChunkFrames, 1, config_.readAheadFrames);
    config_.firstReadFrames = std::max<uint32_t>(config_.firstReadFrames, 1);
    reader_ = std::thread([this] { readerLoop(); });
    pump_ = std::thread([this] { pumpLoop(); });
    // Named, so top and the CPU measurements can tell them apart.
    pthread_setname_np(reader_.native_handle(), "talv-reader");
    pthread_setname_np(pump_.native_handle(), "talv-pump");
}

AudioTransport::~AudioTransport()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        readerParked_ = pumpParked_ = false;
        readerCv_.notify_all();
        pumpCv_.notify_all();
        sink_.interrupt();
    }
    reader_.join();
    pump_.join();
    if (sink_.isOpen()) sink_.drop();
}

// ---------------------------------------------------------------------------
// Waking the threads. A parked thread is only ever woken by whoever clears
// its flag, so the flags say exactly who still waits.

void AudioTransport::wakeReader()
{
    if (readerParked_ && readerHasWork()) {
        readerParked_ = false;
        readerCv_.notify_one();
    }
}

void AudioTransport::wakePump()
{
    if (pumpInSink_) {
        pumpInSink_ = false;
        sink_.interrupt();
    }
    if (pumpParked_ && pumpHasWork()) {
        pumpParked_ = false;
        pumpCv_.notify_one();
    }
}

void AudioTransport::wakePumpForData()
{
    if (pumpParked_ && pumpHasWork()) {
        pumpParked_ = false;
        pumpCv_.notify_one();
    }
}

bool AudioTransport::readerHasWork() const
{
    if (mode_ == Mode::Idle || readSamples_ >= readEndSamples_) return false;
    uint64_t free = ring_.capacity() - (readSamples_ - heardSamples_);
    uint64_t chunk =
        std::min<uint64_t>(uint64_t(config_.readChunkFrames) * SAMPLES_PER_FRAME, readEndSamples_ - readSamples_);
    return free >= chunk;
}

bool AudioTransport::pumpHasWork() const
{
    if (sinkLost_) return mode_ == Mode::Playing;
    if (toneBeforePlay_ && tone_.active()) return !sinkPaused_ && sink_.isOpen();
    if (mode_ == Mode::Playing && sentSamples_ < readSamples_) return true;
    // A beep goes out alone only where no play frames are due, so it never
    // pushes the play's frames apart.
    bool playDue = mode_ == Mode::Playing && sentSamples_ < readEndSamples_;
    return tone_.active() && !sinkPaused_ && !playDue && sink_.isOpen();
}

bool AudioTransport::settled() const
{
    if (quit_) return true;
    if (!readerParked_) return false;
    if (pumpReopening_) return true;
    if (pumpParked_) return true;
    if (!pumpInSink_) return false;
    AudioCount w = sink_.writable();
    return w.ok() && w.frames < pumpWaitLevel_;
}

void AudioTransport::waitUntilSettled() const
{
    std::unique_lock lock(mutex_);
    settleCv_.wait(lock, [this] { return settled(); });
}

// ---------------------------------------------------------------------------
// The reader: the source into the ring, a chunk at a time, outside the lock.

void AudioTransport::readerLoop()
{
    std::unique_lock lock(mutex_);
    Deemphasis deemphasis;
    uint64_t filterGeneration = ~uint64_t(0);
    std::vector<int16_t> frameBuffer;
    while (!quit_) {
        if (!readerHasWork()) {
            readerParked_ = true;
            settleCv_.notify_all();
            readerCv_.wait(lock, [this] { return !readerParked_; });
            continue;
        }
        uint64_t generation = generation_;
        uint64_t at = readSamples_;
        uint32_t count = nextReadFrames();
        uint32_t frame = origin_ + uint32_t(at / SAMPLES_PER_FRAME);
        lock.unlock();

        RingRead read = readIntoRing(frame, at, count, frameBuffer);
        if (generation != filterGeneration) {
            deemphasis.reset();
            filterGeneration = generation;
        }
        deemphasise(deemphasis, frame, at, read.frames);

        lock.lock();
        if (generation != generation_) continue;  // a new play, stop or seek: throw it away
        readSamples_ = at + uint64_t(read.frames) * SAMPLES_PER_FRAME;
        if (read.result != SourceResult::Ok) {
            // The play goes on to the frame before the fault and ends there.
            readEndSamples_ = readSamples_;
            fault_ = PlayFault{read.result, {}, frame + read.frames};
        }
        wakePumpForData();
    }
}

uint32_t AudioTransport::nextReadFrames() const
{
    uint64_t at = readSamples_;
    uint64_t free = ring_.capacity() - (readSamples_ - heardSamples_);
    uint32_t chunk = at == 0 ? std::min(config_.firstReadFrames, config_.readChunkFrames) : config_.readChunkFrames;
    return uint32_t(std::min<uint64_t>({chunk, (readEndSamples_ - at) / SAMPLES_PER_FRAME, free / SAMPLES_PER_FRAME}));
}

AudioTransport::RingRead AudioTransport::readIntoRing(uint32_t frame, uint64_t at, uint32_t count,
                                                      std::vector<int16_t>& frameBuffer)
{
    // The ring's capacity need not be whole frames, so a frame that
    // wraps is read aside and copied in two pieces.
    SourceResult result = SourceResult::Ok;
    uint32_t done = 0;
    // After a failed chunk the frames go one by one, so the play keeps
    // every frame before the one that cannot be read.
    bool single = false;
    while (done < count) {
        uint64_t pos = at + uint64_t(done) * SAMPLES_PER_FRAME;
        size_t room = ring_.contiguous(pos) / SAMPLES_PER_FRAME;
        uint32_t n = single || room == 0 ? 1 : uint32_t(std::min<size_t>(room, count - done));
        if (room > 0) {
            result = source_.readFrames(frame + done, n, ring_.at(pos));
        } else {
            frameBuffer.resize(SAMPLES_PER_FRAME * AUDIO_CHANNELS);
            result = source_.readFrames(frame + done, 1, frameBuffer.data());
            size_t first = ring_.contiguous(pos);
            std::memcpy(ring_.at(pos), frameBuffer.data(), first * AUDIO_CHANNELS * sizeof(int16_t));
            std::memcpy(ring_.at(pos + first), frameBuffer.data() + first * AUDIO_CHANNELS,
                        (SAMPLES_PER_FRAME - first) * AUDIO_CHANNELS * sizeof(int16_t));
        }
        if (result != SourceResult::Ok) {
            if (n == 1) break;
            single = true;
            continue;
        }
        done += n;
    }
    return {result, done};
}

void AudioTransport::deemphasise(Deemphasis& filter, uint32_t frame, uint64_t at, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (!source_.preEmphasised(frame + i)) continue;
        for (uint32_t s = 0; s < SAMPLES_PER_FRAME;) {
            uint64_t pos = at + uint64_t(i) * SAMPLES_PER_FRAME + s;
            size_t n = std::min<size_t>(ring_.contiguous(pos), SAMPLES_PER_FRAME - s);
            filter.apply(ring_.at(pos), n);
            s += uint32_t(n);
        }
    }
}

// ---------------------------------------------------------------------------
// The pump: the ring into the sink, keeping it full.

void AudioTransport::pumpLoop()
{
    std::unique_lock lock(mutex_);
    const size_t period = std::max<size_t>(1, sink_.periodFrames());
    std::vector<int16_t> chunk(sink_.bufferFrames() * AUDIO_CHANNELS);
    while (!quit_) {
        if (!pumpHasWork()) {
            pumpParked_ = true;
            settleCv_.notify_all();
            pumpCv_.wait(lock, [this] { return !pumpParked_; });
            continue;
        }
        if (sinkLost_) {
            waitForLostSink(lock);
            continue;
        }
        if (toneBeforePlay_ && !tone_.active()) toneBeforePlay_ = false;
        bool playData = !toneBeforePlay_ && mode_ == Mode::Playing && sentSamples_ < readSamples_;
        size_t available = playData ? size_t(readSamples_ - sentSamples_) : tone_.remaining();
        AudioCount w = sink_.writable();
        if (!w.ok()) {
            failSound(w.status);
            continue;
        }
        size_t room = std::min(w.frames, chunk.size() / AUDIO_CHANNELS);
        size_t enough = std::min(period, available);
        if (room < enough) {
            waitForRoom(lock, enough);
            continue;
        }
        writeToSink(chunk.data(), std::min(room, available), playData);
    }
}

void AudioTransport::waitForLostSink(std::unique_lock<std::mutex>& lock)
{
    // The play holds where it was heard while the device is away; the pump
    // tries it again now and then, asleep in between.
    reopenLostSink();
    if (!sinkLost_) return;
    pumpReopening_ = true;
    settleCv_.notify_all();
    pumpCv_.wait_until(lock, nextReopen_, [this] { return quit_; });
    pumpReopening_ = false;
}

void AudioTransport::waitForRoom(std::unique_lock<std::mutex>& lock, size_t frames)
{
    // Sleep in the kernel until a period has been heard.
    pumpWaitLevel_ = frames;
    pumpInSink_ = true;
    settleCv_.notify_all();
    lock.unlock();
    sink_.wait(pumpWaitLevel_);
    lock.lock();
    pumpInSink_ = false;
}

void AudioTransport::writeToSink(int16_t* out, size_t n, bool playData)
{
    if (playData) {
        for (size_t done = 0; done < n;) {
            uint64_t pos = sentSamples_ + done;
            size_t piece = std::min(n - done, ring_.contiguous(pos));
            std::memcpy(out + done * AUDIO_CHANNELS, ring_.at(pos), piece * AUDIO_CHANNELS * sizeof(int16_t));
            done += piece;
        }
        applyChannelControl(ChannelControl::unpack(channels_.load(std::memory_order_relaxed)), out, n);
        if (needMapping_) {
            playBase_ = sinkWritten_;
            baseSample_ = sentSamples_;
            needMapping_ = false;
        }
    } else {
        std::fill(out, out + n * AUDIO_CHANNELS, int16_t(0));
    }
    if (tone_.active()) {
        if (tone_.position() == 0) toneStartInSink_ = int64_t(sinkWritten_);
        tone_.mixInto(out, n);
    }
    AudioCount written = sink_.write(out, n);
    tone_.advance(written.frames);
    sinkWritten_ += written.frames;
    if (playData) sentSamples_ += written.frames;
    if (!written.ok()) {
        failSound(written.status);
        return;
    }
    updateHeard();
}

// ---------------------------------------------------------------------------
// The heard position.

void AudioTransport::updateHeard()
{
    if (mode_ != Mode::Playing) return;
    // Until the play's first frame is written there is nothing to measure.
    AudioCount d = needMapping_ ? AudioCount{} : sink_.delay();
    if (!needMapping_ && d.ok()) {
        uint64_t inSink = sinkWritten_ - std::min<uint64_t>(d.frames, sinkWritten_);
        uint64_t heard = baseSample_ + (inSink > playBase_ ? inSink - playBase_ : 0);
        // A delay that jumps back must not move the head back.
        heardSamples_ = std::clamp(heard, heardSamples_, sentSamples_);
    }
    if (heardSamples_ >= readEndSamples_) {
        head_ = headFrameLocked();
        mode_ = Mode::Idle;
        return;
    }
    wakeReader();
}

uint32_t AudioTransport::headFrameLocked() const
{
    if (mode_ == Mode::Idle) return head_;
    uint32_t heard = uint32_t(heardSamples_ / SAMPLES_PER_FRAME);
    uint32_t lastFrame = uint32_t(readEndSamples_ / SAMPLES_PER_FRAME);
    // A play cut short by a fault stops on the frame that failed; one that
    // ran out stays on its last frame.
    bool cutShort = readEndSamples_ < uint64_t(frameCount_) * SAMPLES_PER_FRAME;
    if (!cutShort && lastFrame > 0) lastFrame -= 1;
    return origin_ + std::min(heard, lastFrame);
}

// Throws away the sink's queue. A beep in it goes on from the frame last
// heard, so a stop right after a beep does not swallow it.
void AudioTransport::dropSink()
{
    if (!sink_.isOpen()) return;
    if (tone_.position() > 0) {
        AudioCount d = sink_.delay();
        uint64_t inSink = sinkWritten_ - std::min<uint64_t>(d.ok() ? d.frames : 0, sinkWritten_);
        int64_t heardTone = int64_t(inSink) - toneStartInSink_;
        tone_.rewindTo(size_t(std::max<int64_t>(0, heardTone)));
    }
    sink_.drop();
    sinkWritten_ = oldMixEnd_ = 0;
    toneStartInSink_ = -int64_t(tone_.position());
    sinkPaused_ = false;
    needMapping_ = true;
}

void AudioTransport::rewriteQueued()
{
    if (!sink_.canRewind() || !sink_.isOpen() || sinkPaused_ || sinkWritten_ == 0) return;
    AudioCount d = sink_.delay();
    if (!d.ok()) return;
    uint64_t inSink = sinkWritten_ - std::min<uint64_t>(d.frames, sinkWritten_);
    if (mode_ == Mode::Playing && !needMapping_) {
        // Back to the play's frame heard, never before it: the ring keeps
        // the play from there on, and the sink's frames keep their places.
        updateHeard();
        if (mode_ != Mode::Playing) return;
        uint64_t heardInSink = playBase_ + (heardSamples_ - baseSample_);
        if (inSink >= playBase_) inSink = std::max(inSink, heardInSink);
        if (inSink >= playBase_) {
            sentSamples_ = baseSample_ + (inSink - playBase_);
        } else {
            sentSamples_ = baseSample_;
            needMapping_ = true;
        }
    }
    if (inSink >= sinkWritten_) return;
    if (!sink_.rewind(size_t(sinkWritten_ - inSink)).ok()) return;
    sinkWritten_ = inSink;
    if (tone_.position() > 0) {
        int64_t heardTone = int64_t(inSink) - toneStartInSink_;
        tone_.rewindTo(size_t(std::max<int64_t>(0, heardTone)));
        if (tone_.active() && needMapping_ && mode_ == Mode::Playing) toneBeforePlay_ = true;
    }
    wakePump();
}

void AudioTransport::settleHeardAfterPause()
{
    if (!sink_.delayExactWhilePaused() || needMapping_) return;
    AudioCount d = sink_.delay();
    if (!d.ok()) return;
    uint64_t inSink = sinkWritten_ - std::min<uint64_t>(d.frames, sinkWritten_);
    uint64_t heard = baseSample_ + (inSink > playBase_ ? inSink - playBase_ : 0);
    // Not before what the ring still holds.
    uint64_t oldest = readSamples_ > ring_.capacity() ? readSamples_ - ring_.capacity() : 0;
    heardSamples_ = std::clamp(std::min(heard, sentSamples_), std::min(oldest, sentSamples_), sentSamples_);
}

void AudioTransport::noteRest()
{
    rest_ = uint64_t(origin_) * SAMPLES_PER_FRAME + heardSamples_;
    // Only a report of this play, from before where it stopped, counts, and
    // the frame after: between the server's timing updates the head is a
    // guess that can run a little ahead of the sound.
    uint32_t restFrame = uint32_t(*rest_ / SAMPLES_PER_FRAME);
    restReported_.clear();
    for (uint32_t f : reported_)
        if (f >= origin_ && f <= restFrame + 1) restReported_.push_back(f);
}

void AudioTransport::reopenLostSink()
{
    if (!sinkLost_) return;
    auto now = std::chrono::steady_clock::now();
    if (now < nextReopen_) return;
    if (sink_.open().ok()) {
        sinkLost_ = false;
        reopenBackoff_ = std::chrono::milliseconds(250);
        sinkWritten_ = oldMixEnd_ = 0;
        sinkPaused_ = false;
        needMapping_ = true;
        return;
    }
    nextReopen_ = now + reopenBackoff_;
    reopenBackoff_ = std::min(reopenBackoff_ * 2, std::chrono::milliseconds(4000));
}

void AudioTransport::failSound(const AudioStatus& status)
{
    if (status.error == AudioError::Io || status.error == AudioError::NotOpen) {
        // Lost (a sound server that went away): what it held is gone. The
        // play holds at the frame heard, told as a fault once, and goes on
        // when the device is back.
        if (!sinkLost_) {
            nextReopen_ = std::chrono::steady_clock::now() + reopenBackoff_;
            if (mode_ != Mode::Idle) fault_ = PlayFault{SourceResult::Ok, status, headFrameLocked(), true};
        }
        sinkLost_ = true;
        lostStatus_ = status;
        sentSamples_ = heardSamples_;
        sinkWritten_ = oldMixEnd_ = 0;
        needMapping_ = true;
        sinkPaused_ = false;
        tone_.cancel();
        return;
    }
    if (mode_ != Mode::Idle) {
        fault_ = PlayFault{SourceResult::Ok, status, headFrameLocked()};
        head_ = fault_->frame;
        mode_ = Mode::Idle;
    }
    sinkPaused_ = false;
    tone_.cancel();
}

// ---------------------------------------------------------------------------
// The operations.

bool AudioTransport::sinkHoldsPlay() const
{
    // A paused play that is not held by the sink was dropped from it; a
    // stop during a pause may leave the sink holding it, paused.
    return mode_ == Mode::Playing || sinkPaused_;
}

void AudioTransport::play(uint32_t startFrame, uint32_t frameCount)
{
    std::lock_guard lock(mutex_);
    reopenLostSink();
    updateHeard();
    const std::optional<Release> release = releaseOf(startFrame, frameCount);
    if (release && continuePausedPlay(*release)) return;
    // After a play that ended by itself, or one paused and dropped, the
    // sink holds at most a beep, heard whole before the new play. A sink
    // that has taken nothing since it was made ready is made ready again:
    // the ALSA pulse plugin, left prepared for a while, starts about 80 ms
    // later than its delay says, and the head would run ahead of the sound
    // by that much.
    if (sinkHoldsPlay() || sinkWritten_ == 0) dropSink();
    // The reader reads whole frames; the sound starts inside the first.
    uint64_t skip = 0;
    if (release) {
        startFrame = release->startFrame;
        frameCount = release->frameCount;
        skip = std::min(release->into, uint64_t(frameCount) * SAMPLES_PER_FRAME - 1);
    }
    ++generation_;
    origin_ = startFrame;
    frameCount_ = frameCount;
    head_ = startFrame;
    fault_.reset();
    rest_.reset();
    readSamples_ = 0;
    sentSamples_ = heardSamples_ = skip;
    toneBeforePlay_ = tone_.active() && frameCount > 0;
    if (sinkLost_ && frameCount > 0) fault_ = PlayFault{SourceResult::Ok, lostStatus_, startFrame, true};
    readEndSamples_ = uint64_t(frameCount) * SAMPLES_PER_FRAME;
    needMapping_ = true;
    sinkPaused_ = false;
    mode_ = frameCount > 0 ? Mode::Playing : Mode::Idle;
    wakeReader();
    wakePump();
}

std::optional<AudioTransport::Release> AudioTransport::releaseOf(uint32_t startFrame, uint32_t frameCount) const
{
    if (!rest_ || frameCount == 0) return std::nullopt;
    const uint32_t restFrame = uint32_t(*rest_ / SAMPLES_PER_FRAME);
    bool release = restFrame == startFrame ||
                   std::find(restReported_.begin(), restReported_.end(), startFrame) != restReported_.end();
    // The frame reported just after the one heard (see noteRest) starts
    // back in the frame heard, so that the rest of it is not lost.
    if (release && startFrame == restFrame + 1) return Release{restFrame, frameCount + 1, *rest_ % SAMPLES_PER_FRAME};
    uint64_t into = *rest_ - uint64_t(startFrame) * SAMPLES_PER_FRAME;
    // Only from just before the rest: a play from a frame reported seconds
    // earlier (the track's start, to hear it again) starts there.
    if (!release || startFrame > restFrame || into >= RELEASE_REACH_FRAMES * SAMPLES_PER_FRAME) return std::nullopt;
    return Release{startFrame, frameCount, into};
}

bool AudioTransport::continuePausedPlay(const Release& release)
{
    // A sink whose delay says exactly where the pause stopped is written
    // again from there; what a paused sink holds must still be what is to
    // be heard (a beep or a channel change during the pause dropped it).
    if (!sinkPaused_ || sink_.delayExactWhilePaused() || tone_.active() || fault_ || sinkHoldsOldMix()) return false;
    // A play that ends sooner than the paused one is written afresh: the
    // sink may hold frames past its end.
    uint64_t end = uint64_t(release.startFrame) + release.frameCount;
    if (end < uint64_t(origin_) + frameCount_) return false;
    if (!sink_.resume().ok()) return false;
    frameCount_ = uint32_t(end - origin_);
    readEndSamples_ = uint64_t(frameCount_) * SAMPLES_PER_FRAME;
    rest_.reset();
    sinkPaused_ = false;
    mode_ = Mode::Playing;
    wakeReader();
    wakePump();
    return true;
}

bool AudioTransport::sinkHoldsOldMix() const
{
    if (oldMixEnd_ == 0) return false;
    if (needMapping_) return true;
    // Where the sound stopped, give or take what the delay may be off by.
    uint64_t heardInSink = playBase_ + (heardSamples_ - std::min(heardSamples_, baseSample_));
    return heardInSink < oldMixEnd_ + DELAY_DOUBT_FRAMES;
}

void AudioTransport::dropPausedPlay()
{
    dropSink();
    if (mode_ == Mode::Paused) sentSamples_ = heardSamples_;
    else forgetPlay();  // a stop held in its pause: now stopped for good
}

bool AudioTransport::pause()
{
    std::lock_guard lock(mutex_);
    updateHeard();
    if (mode_ != Mode::Playing) return false;
    mode_ = Mode::Paused;
    AudioStatus s = sink_.pause();
    if (s.ok()) {
        sinkPaused_ = true;
        settleHeardAfterPause();
    } else {
        // The device cannot hold the sound: drop it and, on resume, write
        // again from the frame after the last one heard.
        dropPausedPlay();
    }
    head_ = headFrameLocked();
    noteRest();
    wakePump();  // out of its wait in the sink, to park
    return true;
}

bool AudioTransport::resume()
{
    std::lock_guard lock(mutex_);
    if (mode_ != Mode::Paused) return false;
    if (sinkPaused_) {
        if (sinkHoldsOldMix() || !sink_.resume().ok()) dropPausedPlay();
        sinkPaused_ = false;
    }
    mode_ = Mode::Playing;
    wakeReader();
    wakePump();
    return true;
}

void AudioTransport::stop()
{
    std::lock_guard lock(mutex_);
    stopLocked(true);
}

void AudioTransport::stopLocked(bool mayHoldPause)
{
    updateHeard();
    // A player releases a pause by stopping and playing from the frame it
    // read: the paused sink is kept for that play, unless the reader is in
    // the middle of a read that the stop would have to throw away.
    bool holdPause = mayHoldPause && mode_ == Mode::Paused && sinkPaused_ && !sink_.delayExactWhilePaused() &&
                     readerParked_ && !fault_;
    if (mode_ != Mode::Idle) {
        // Where a pause says exactly where the sound stopped, a stop does too.
        if (mode_ == Mode::Playing && sink_.delayExactWhilePaused() && sink_.pause().ok()) settleHeardAfterPause();
        head_ = headFrameLocked();
        noteRest();
        // A sink that holds no frame of the play is left to finish a beep.
        if (sinkHoldsPlay() && !holdPause) dropSink();
        mode_ = Mode::Idle;
        if (holdPause) return;
    } else if (sinkHoldsPlay()) {
        dropSink();  // a stop held in its pause, stopped again
    }
    forgetPlay();
    wakePump();
}

void AudioTransport::forgetPlay()
{
    ++generation_;
    readSamples_ = readEndSamples_ = sentSamples_ = heardSamples_ = 0;
}

void AudioTransport::seek(uint32_t frame)
{
    std::lock_guard lock(mutex_);
    stopLocked(false);
    head_ = frame;
    rest_.reset();
}

bool AudioTransport::playing()
{
    std::lock_guard lock(mutex_);
    updateHeard();
    return mode_ == Mode::Playing;
}

bool AudioTransport::paused() const
{
    std::lock_guard lock(mutex_);
    return mode_ == Mode::Paused;
}

uint32_t AudioTransport::headFrame()
{
    std::lock_guard lock(mutex_);
    updateHeard();
    return headFrameLocked();
}

void AudioTransport::noteReported(uint32_t frame)
{
    std::lock_guard lock(mutex_);
    if (!reported_.empty() && reported_.back() == frame) return;
    if (reported_.size() == REPORTS_KEPT) reported_.erase(reported_.begin());
    reported_.push_back(frame);
}

uint64_t AudioTransport::heardSamples()
{
    std::lock_guard lock(mutex_);
    updateHeard();
    return heardSamples_;
}

uint32_t AudioTransport::playEnd() const
{
    std::lock_guard lock(mutex_);
    return origin_ + frameCount_;
}

std::optional<PlayFault> AudioTransport::fault() const
{
    std::lock_guard lock(mutex_);
    return fault_;
}

void AudioTransport::setChannelControl(const ChannelControl& control)
{
    std::lock_guard lock(mutex_);
    if (channels_.exchange(control.pack(), std::memory_order_relaxed) == control.pack()) return;
    // What a paused sink holds was mixed the old way: it is written again
    // when the pause is released.
    if (sinkPaused_) dropPausedPlay();
    else if (sink_.canRewind()) rewriteQueued();
    else oldMixEnd_ = sinkWritten_;
}

ChannelControl AudioTransport::channelControl() const
{
    return ChannelControl::unpack(channels_.load(std::memory_order_relaxed));
}

void AudioTransport::playTone(double hertz, double milliseconds)
{
    std::lock_guard lock(mutex_);
    if (!sink_.isOpen()) return;
    tone_.start(hertz, milliseconds);
    if (sinkPaused_) {
        // The sink holds the paused play; to be heard the beep needs it
        // running, so the play is dropped and written again on resume.
        dropPausedPlay();
    } else {
        rewriteQueued();
    }
    wakePump();
}

} // namespace talv
