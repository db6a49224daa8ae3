#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/audio/audio_sink.h"
#include "platform/audio/channel_mixer.h"
#include "platform/audio/deemphasis.h"
#include "platform/audio/sample_ring.h"
#include "platform/audio/sector_source.h"
#include "platform/audio/tone_generator.h"

namespace talv {

struct AudioTransportConfig {
    // CD frames the reader keeps ready ahead of the sound: 4 s, so a slow
    // drive or a busy machine does not interrupt the music, and a sound
    // server that holds seconds still finds the next chunk ready.
    uint32_t readAheadFrames = 300;
    // CD frames per read: 2 s, so the reader wakes every other second. The
    // first read of a play is a third of a second, so the sound starts soon.
    uint32_t readChunkFrames = 150;
    uint32_t firstReadFrames = 25;
};

// Why a play ended before its last frame.
struct PlayFault {
    SourceResult source = SourceResult::Ok;  // the source failed at `frame`...
    AudioStatus sound;                       // ...or the sound device failed
    uint32_t frame = 0;
    // The sound device was lost rather than failed: the play holds where it
    // was heard and goes on when the device is back.
    bool soundLost = false;
};

// The play head of a drive that plays digitally: a reader thread fills a
// ring ahead of the sound from a SectorSource, a pump thread moves it into
// an AudioSink, and the head is the frame being heard. Frames are absolute
// Red Book frame numbers. The operations are those of Transport; they may
// be called from one control thread. The sink must be open; the transport
// keeps it full. A sink that can rewind has what it holds written again
// from the frame heard when the channels or a tone change, so the change is
// heard at once; on another sink it is heard within its buffer. (Dropping
// an ALSA buffer and writing it again would be quicker, but the sound
// server's delay is not to be trusted for a while after a drop there: a
// play restarted from the head soon after would repeat frames.)
class AudioTransport {
public:
    static constexpr uint32_t FRAMES_PER_SECOND = 75;

    AudioTransport(SectorSource& source, AudioSink& sink, AudioTransportConfig config = {});
    ~AudioTransport();
    AudioTransport(const AudioTransport&) = delete;
    AudioTransport& operator=(const AudioTransport&) = delete;

    // Plays `frameCount` frames from `startFrame`; a count of 0 leaves the
    // head idle at the start. Whatever was queued is dropped. A play from
    // the frame where the last pause or stop was heard goes on from the
    // sample it was heard at, so the part of that frame already heard is
    // not heard again (where the sink holds the paused sound but cannot say
    // exactly where it stopped, it goes on with what it holds). A beep
    // still sounding is heard to its end first.
    // A sound device that was lost is opened again here (not more often
    // than a backoff allows).
    void play(uint32_t startFrame, uint32_t frameCount);
    // Silences the sound at once and keeps the rest of the play to resume.
    // False when nothing was playing.
    bool pause();
    // Continues a paused play from the frame after the last one heard;
    // false when there is none.
    bool resume();
    // Ends any play and forgets the resume point; the head stays. A stop
    // during a pause may leave the sink holding the paused sound, silent,
    // for a play that releases the pause.
    void stop();
    // Ends any play and moves the head.
    void seek(uint32_t frame);

    // A play is running and its last frame has not been heard yet.
    bool playing();
    bool paused() const;
    // The frame being heard; after a play ended its last frame, or the frame
    // that could not be read.
    uint32_t headFrame();
    // The drive told the player the head is on `frame` (its Q report): a
    // play from there after a pause is the pause's release.
    void noteReported(uint32_t frame);
    // Stereo frames of the running or paused play heard so far: the head
    // to the sample.
    uint64_t heardSamples();
    // Exclusive end of the running or paused play.
    uint32_t playEnd() const;
    // Why the last play ended early; cleared by the next play.
    std::optional<PlayFault> fault() const;

    // Routing and volume of the output channels, heard within the sink's
    // buffer.
    void setChannelControl(const ChannelControl& control);
    ChannelControl channelControl() const;

    // A beep mixed into the music, or alone when nothing plays.
    void playTone(double hertz, double milliseconds);

    // For tests on a virtual clock: returns once the reader and the pump
    // both wait for something only the clock or a caller can change.
    void waitUntilSettled() const;

private:
    enum class Mode { Idle, Playing, Paused };

    void readerLoop();
    // The reader's steps: how much to read next, the source into the ring
    // outside the lock, and the de-emphasis of the frames that need it.
    struct RingRead {
        SourceResult result;
        uint32_t frames;  // read before the fault, or all
    };
    uint32_t nextReadFrames() const;
    RingRead readIntoRing(uint32_t frame, uint64_t at, uint32_t count, std::vector<int16_t>& frameBuffer);
    void deemphasise(Deemphasis& filter, uint32_t frame, uint64_t at, uint32_t count);
    void pumpLoop();
    // The pump's steps: asleep until a lost sink opens again, asleep in the
    // sink until `frames` fit, and `n` frames of the play (or of silence
    // under a beep) to the sink.
    void waitForLostSink(std::unique_lock<std::mutex>& lock);
    void waitForRoom(std::unique_lock<std::mutex>& lock, size_t frames);
    void writeToSink(int16_t* out, size_t n, bool playData);
    bool readerHasWork() const;
    bool pumpHasWork() const;
    void wakeReader();
    // Wakes the pump wherever it waits: for data, or for room in the sink.
    void wakePump();
    // Wakes the pump only where it waits for data: new data is no reason to
    // wake it while the sink is full.
    void wakePumpForData();
    // The sink can rewind: takes back what it holds beyond the frame heard,
    // to be written again with the channels and tone as they are now.
    void rewriteQueued();
    // After a pause of a sink whose delay is exact then, the heard position
    // from it: the sound may have stopped before the last estimate.
    void settleHeardAfterPause();
    // Remembers where a pause or stop was heard, for the play that releases it.
    void noteRest();
    // A play that releases the last pause or stop: where it starts and how
    // far into its first frame the sound goes on.
    struct Release {
        uint32_t startFrame;
        uint32_t frameCount;
        uint64_t into;  // samples
    };
    // The release a play from `startFrame` is, if it is one.
    std::optional<Release> releaseOf(uint32_t startFrame, uint32_t frameCount) const;
    // A play that releases the pause (or a stop made during it) on a sink
    // that holds it, but cannot say exactly where it stopped, lets the sink
    // go on with what it holds: then nothing is heard twice whatever its
    // delay says. False where the play has to be written afresh.
    bool continuePausedPlay(const Release& release);
    // The paused sink still holds frames mixed with the channels as they
    // were before the last change: they are not to be heard after the pause.
    bool sinkHoldsOldMix() const;
    // The sink lets go of the paused play, to be written again from the
    // sample after the last one heard when it goes on.
    void dropPausedPlay();
    // Ends any play; a stop during a pause may keep the paused sink for the
    // play that releases it (`mayHoldPause`).
    void stopLocked(bool mayHoldPause);
    // The ring's cursors start again: nothing of the last play is kept.
    void forgetPlay();
    // Opens a sink that failed again, with a growing pause between tries.
    void reopenLostSink();
    // Brings heardSamples_ up to date from the sink's delay while playing,
    // and ends the play when its last frame has been heard.
    void updateHeard();
    uint32_t headFrameLocked() const;
    // Drops all queued sound, keeping a beep going from where it was heard.
    void dropSink();
    // The sound device failed: a lost device holds the play until it is
    // back; any other failure ends the play early.
    void failSound(const AudioStatus& status);
    bool settled() const;
    // Frames of the running or paused play are queued in the sink.
    bool sinkHoldsPlay() const;

    SectorSource& source_;
    AudioSink& sink_;
    AudioTransportConfig config_;
    std::atomic<uint64_t> channels_;

    mutable std::mutex mutex_;
    std::condition_variable readerCv_, pumpCv_;
    mutable std::condition_variable settleCv_;
    SampleRing ring_;
    ToneGenerator tone_;
    int64_t toneStartInSink_ = 0;  // sink frame that held the tone's first frame
    bool quit_ = false;
    Mode mode_ = Mode::Idle;
    uint64_t generation_ = 0;  // changes whenever reading starts afresh
    uint32_t origin_ = 0;      // the play's first frame
    uint32_t frameCount_ = 0;
    uint32_t head_ = 0;  // the head while idle
    std::optional<PlayFault> fault_;
    // Where the last pause or stop was heard, in samples from frame 0, and
    // the frames last reported before it: the player releases a pause by
    // playing from a frame it read, which may be a frame or two before
    // where the sound stopped.
    static constexpr size_t REPORTS_KEPT = 4;
    // How far before the rest a reported frame may be and still release it:
    // the sound stops a frame or two after the report the player acts on.
    static constexpr uint32_t RELEASE_REACH_FRAMES = 4;
    std::optional<uint64_t> rest_;
    std::vector<uint32_t> restReported_;
    std::vector<uint32_t> reported_;
    // The beep that sounded when the play began goes out before it.
    bool toneBeforePlay_ = false;
    bool sinkLost_ = false;  // the sink failed; the play holds until it opens again
    AudioStatus lostStatus_;
    bool pumpReopening_ = false;
    std::chrono::steady_clock::time_point nextReopen_{};
    std::chrono::milliseconds reopenBackoff_{250};
    // Ring cursors in stereo frames from the play's start:
    // heard <= sent <= read <= readEnd <= the play's end.
    uint64_t readSamples_ = 0;
    uint64_t readEndSamples_ = 0;
    uint64_t sentSamples_ = 0;
    uint64_t heardSamples_ = 0;
    // The sink's stream: frames written since the last drop, and where in it
    // the play's frame `baseSample_` went.
    uint64_t sinkWritten_ = 0;
    uint64_t playBase_ = 0, baseSample_ = 0;
    bool needMapping_ = true;
    // The sink's frames before this were mixed with the channels as they
    // were before a change (a sink that cannot rewind keeps them); 0: none.
    uint64_t oldMixEnd_ = 0;
    // How far an ALSA delay may be off at a pause (the pulse plugin's is
    // 400 to 600 frames off): the sound stopped within this of where the
    // delay says.
    static constexpr uint64_t DELAY_DOUBT_FRAMES = 2205;
    // The sink holds the play, paused (rather than dropped); also when a
    // stop came during the pause, for the play that releases it.
    bool sinkPaused_ = false;
    // What each thread is doing, for waking it and for waitUntilSettled().
    bool readerParked_ = false;
    bool pumpParked_ = false;
    bool pumpInSink_ = false;
    size_t pumpWaitLevel_ = 0;

    std::thread reader_, pump_;
};

} // namespace talv
