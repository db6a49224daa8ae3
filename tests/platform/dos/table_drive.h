/*
 * Keeps a drive's whole state in plain fields that a test sets directly, and lets commands change
 * it without any thread or timer. Play, pause and resume only move an end time, and playing()
 * compares that with the clock when asked. Commands add a line to the log before they act, even
 * when they are then refused; queries and channel settings add none.
 */
#pragma once
// The second drive behind the driver front end: it answers from a table (a
// fixed table of contents and drive bytes, the head where the last seek or
// play put it) and writes down what it was asked, in disc terms.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos/cd_time.h"
#include "platform/dos/drive_interface.h"

using namespace talv;

namespace talv::test {

class TableDrive : public DriveInterface {
public:
    // The clock is held by reference and must outlive the drive.
    explicit TableDrive(const Clock& clock) : clock_(clock) {}

    // The table.
    int firstTrack = 1;
    // Must be filled, in rising order of start, before track() or qReport() is called, since both
    // index it directly.
    std::vector<TocEntry> tracks;
    uint32_t leadOut = HSG_OFFSET;
    uint32_t capabilityBits = 0;
    std::string bytes;
    bool door = false;
    bool lock = false;
    bool disc = true;
    MediaChange media = MediaChange::Unchanged;
    ChannelSettings outputs{};
    // What the front end asked, one line a call.
    std::vector<std::string> asked;

    Refusal admit(const RequestKind&) override { return std::nullopt; }
    bool reachable() const override { return true; }
    Refusal ready() const override
    {
        if (disc && !door) return std::nullopt;
        return protocol::DriverError::NotReady;
    }
    uint32_t capabilities() const override { return capabilityBits; }
    std::string driveBytes() const override { return bytes; }
    bool doorOpen() const override { return door; }
    bool locked() const override { return lock; }
    bool discPresent() const override { return disc; }
    // A change is told once and then falls back to Unchanged. An open door answers Unknown without
    // using the change up, so it is still reported after the tray closes.
    MediaChange mediaChanged() override
    {
        if (door) return MediaChange::Unknown;
        MediaChange m = media;
        if (m == MediaChange::Changed) media = MediaChange::Unchanged;
        return m;
    }
    Refusal setLocked(bool locked) override
    {
        note(locked ? "lock" : "unlock");
        lock = locked;
        return std::nullopt;
    }
    // The disc field is left alone, so closing the tray makes the drive ready again with the same
    // disc.
    Refusal eject() override
    {
        note("eject");
        if (lock) return protocol::DriverError::GeneralFailure;  // a locked door stays shut
        door = true;
        state_ = State::Idle;
        return std::nullopt;
    }
    Refusal closeTray() override
    {
        note("close tray");
        door = false;
        return std::nullopt;
    }
    Refusal reset() override
    {
        note("reset");
        state_ = State::Idle;
        return std::nullopt;
    }
    // The last number follows from the table: first track 1 with three entries gives 3.
    DiscSummary discSummary() const override { return {firstTrack, firstTrack + int(tracks.size()) - 1, leadOut}; }
    // The number is a disc track number, not an index, and must lie within the range discSummary()
    // gives.
    TocEntry track(int number) const override { return tracks[size_t(number - firstTrack)]; }

    // The head does not move; a play only lasts its time on the clock.
    Refusal play(uint32_t from, uint32_t frames) override
    {
        note("play " + std::to_string(from) + " " + std::to_string(frames));
        head_ = from;
        last_ = {from, from + frames};
        state_ = State::Playing;
        // At 75 frames a second, 150 frames end two seconds from now. The end of the range in
        // last_ is exclusive.
        endsAt_ = clock_.now() + double(frames) / FRAMES_PER_SECOND;
        return std::nullopt;
    }
    Refusal seek(uint32_t frame) override
    {
        note("seek " + std::to_string(frame));
        head_ = frame;
        state_ = State::Idle;
        return std::nullopt;
    }
    Refusal pause() override
    {
        note("pause");
        // Keeps the time still to play so that resume can set a new end: a 10 second play paused
        // after 4 leaves 6, and resumed at 20 it ends at 26. Paused after its end, it leaves
        // nothing and resume is over at once.
        left_ = endsAt_ - clock_.now();
        state_ = State::Paused;
        return std::nullopt;
    }
    Refusal resume() override
    {
        note("resume");
        endsAt_ = clock_.now() + left_;
        state_ = State::Playing;
        return std::nullopt;
    }
    Refusal stop() override
    {
        note("stop");
        state_ = State::Idle;
        return std::nullopt;
    }
    // The state stays Playing after the time has run out, so the clock has to be checked too.
    bool playing() const override { return state_ == State::Playing && clock_.now() < endsAt_; }
    bool paused() const override { return state_ == State::Paused; }
    uint32_t headFrame() const override { return head_; }
    PlayRange lastPlay() const override { return last_; }
    QReport qReport() override
    {
        QReport q;
        q.discTime = head_;
        // Finds the last track that starts at or before the head. With starts 150 and 1000 and the
        // head at 1200, that is the second track, 200 frames in.
        size_t i = 0;
        while (i + 1 < tracks.size() && tracks[i + 1].start <= head_) ++i;
        q.control = uint8_t(tracks[i].control & protocol::CONTROL_MASK);
        q.inLeadOut = head_ >= leadOut;
        q.track = firstTrack + int(i);
        // With the head before the first track, min makes this 0 where a plain unsigned
        // subtraction would wrap.
        q.trackTime = head_ - std::min(head_, tracks[i].start);
        return q;
    }
    ChannelSettings channels() const override { return outputs; }
    void setChannels(const ChannelSettings& settings) override { outputs = settings; }

private:
    enum class State { Idle, Playing, Paused };
    void note(const std::string& what) { asked.push_back(what); }

    const Clock& clock_;
    State state_ = State::Idle;
    uint32_t head_ = HSG_OFFSET;
    PlayRange last_;
    double endsAt_ = 0;
    double left_ = 0;
};

} // namespace talv::test
