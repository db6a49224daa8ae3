/*
 * Answers drive requests from the state of disc, door, lock, power and one current play head. A
 * request passes admit() first, which applies due events, counts it and checks power and scripted
 * failures; ready() then tells whether the disc can be used. Methods that read the track table
 * dereference the disc unchecked and rely on that order. An empty Refusal means success. Opening
 * the door, changing the disc or switching power stops the head, and a disc arriving behind a
 * closed door starts its spin-up in discArrived().
 */
#include "platform/drives/simulated/virtual_drive.h"

#include <algorithm>
#include <numeric>

namespace talv {

namespace {

using protocol::DriverError;

// What the simulated drive's other Q reports carry.
constexpr const char* CATALOGUE_NUMBER = "4006381333931";
constexpr const char* ISRC = "USTV19612345";

} // namespace

int VirtualDisc::trackIndexAt(uint32_t frame) const
{
    // The last match wins, so tracks must be in ascending order. With starts 150 and 10150 and a
    // second pregap of 150, frame 9999 gives 0 and frame 10000 gives 1. The min keeps a pregap
    // longer than the start from wrapping below zero.
    int found = -1;
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].start - std::min(tracks[i].pregap, tracks[i].start) <= frame) found = int(i);
    return found;
}

uint32_t VirtualDisc::trackEnd(size_t index) const
{
    if (index + 1 >= tracks.size()) return leadOut;
    const VirtualTrack& next = tracks[index + 1];
    return next.start - std::min(next.pregap, next.start);
}

VirtualDrive::VirtualDrive(const Clock& clock, VirtualDriveConfig config)
    : clock_(clock),
      config_(std::move(config)),
      clockHead_(clock),
      origin_(clock.now()),
      events_(config_.events),
      requestFaults_(config_.faults.failures, config_.faults.tocErrorWhilePlaying),
      otherAdrReadsLeft_(config_.faults.otherAdrReads),
      disc_(config_.disc),
      doorOpen_(config_.doorOpen),
      locked_(config_.locked),
      powered_(!config_.faults.notReady),
      mediaChanged_(config_.mediaChanged)
{
    // applyDueEvents() walks this list once from the front, so it must be in time order; the
    // stable sort keeps events of equal time in the order given.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const DriveEvent& a, const DriveEvent& b) { return a.at < b.at; });
    if (disc_) head_->seek(disc_->firstFrame());
    if (disc_ && !doorOpen_ && powered_ && config_.playing) {
        const StartPlay& p = *config_.playing;
        uint32_t to = p.to.value_or(disc_->leadOut);
        lastPlayStart_ = p.from;
        // An end at or before the start becomes a count of 0, which leaves the head idle at
        // p.from.
        head_->play(p.from, to > p.from ? to - p.from : 0);
        if (p.paused) head_->pause();
    }
}

void VirtualDrive::playThrough(PlayHead& head)
{
    // Without this check, the stop() below would end the very play being handed over.
    if (&head == head_) return;
    PlayHead& old = *head_;
    if (old.playing() || old.paused()) {
        uint32_t at = old.headFrame();
        bool wasPaused = old.paused();
        // A head at frame 187 of a play ending at 225 hands over 38 frames. A paused play is
        // started and then paused at once, so that the new head can resume it.
        head.play(at, old.playEnd() - at);
        if (wasPaused) head.pause();
    } else {
        head.seek(old.headFrame());
    }
    old.stop();
    head_ = &head;
}

size_t VirtualDrive::requestsServed() const { return std::accumulate(served_.begin(), served_.end(), size_t(0)); }

void VirtualDrive::applyDueEvents()
{
    double t = clock_.now() - origin_;
    while (nextEvent_ < events_.size() && events_[nextEvent_].at <= t) {
        // The index moves on before the action runs, so each event is applied once, and several
        // overdue events run in order within one call.
        const DriveEvent& e = events_[nextEvent_++];
        switch (e.action) {
        case DriveEventAction::OpenDoor: openDoorByHand(false); break;
        case DriveEventAction::ForceOpenDoor: openDoorByHand(true); break;
        case DriveEventAction::CloseDoor: closeDoorByHand(); break;
        case DriveEventAction::InsertDisc: insertDisc(e.disc); break;
        case DriveEventAction::RemoveDisc: removeDisc(); break;
        case DriveEventAction::PowerOff: setPowered(false); break;
        case DriveEventAction::PowerOn: setPowered(true); break;
        }
    }
}

bool VirtualDrive::openDoorByHand(bool emergency)
{
    if (locked_ && !emergency) return false;
    openDoor();
    return true;
}

void VirtualDrive::closeDoorByHand() { closeDoor(); }

void VirtualDrive::insertDisc(VirtualDisc disc)
{
    head_->stop();
    disc_ = std::move(disc);
    // The new disc must be in place first, since the head goes to its first track.
    head_->seek(disc_->firstFrame());
    // A disc slipped into a closed drive (a slot or a changer) is noticed at
    // once; one laid in an open tray when the tray closes.
    if (!doorOpen_) discArrived();
}

void VirtualDrive::removeDisc()
{
    head_->stop();
    disc_.reset();
}

void VirtualDrive::setPowered(bool on)
{
    // Repeating the present state must not stop a play or start another spin-up.
    if (on == powered_) return;
    powered_ = on;
    head_->stop();
    if (on && disc_ && !doorOpen_) discArrived();
}

void VirtualDrive::openDoor()
{
    head_->stop();
    doorOpen_ = true;
}

void VirtualDrive::closeDoor()
{
    // Closing a closed door must not report a new disc or restart the spin-up.
    if (!doorOpen_) return;
    doorOpen_ = false;
    if (disc_) {
        head_->seek(disc_->firstFrame());
        discArrived();
    }
}

void VirtualDrive::discArrived()
{
    mediaChanged_ = true;
    // With a spin-up of 2 seconds, a disc arriving at 10 is refused by ready() until 12.
    readyAt_ = clock_.now() + config_.spinUpSeconds;
}

Refusal VirtualDrive::admit(const RequestKind& request)
{
    // Events come first so that the request meets the drive as it stands now. It is counted even
    // when it is then refused.
    applyDueEvents();
    ++served_[uint8_t(request.command)];
    if (!powered_) return DriverError::NotReady;
    return requestFaults_.check(request, head_->playing());
}

Refusal VirtualDrive::ready() const
{
    if (disc_ && !doorOpen_ && clock_.now() >= readyAt_) return std::nullopt;
    return DriverError::NotReady;
}

std::string VirtualDrive::driveBytes() const
{
    // A count above the text pads it with blanks, one below cuts it.
    size_t count = config_.driveByteCount.value_or(config_.driveBytes.size());
    // The default text of 28 characters with a count of 52 gets 24 blanks.
    std::string bytes = config_.driveBytes.substr(0, count);
    bytes.resize(count, ' ');
    return bytes;
}

MediaChange VirtualDrive::mediaChanged()
{
    // The flag is left set here, so a change is still reported once a disc is in and the door is
    // shut.
    if (!disc_ || doorOpen_) return MediaChange::Unknown;
    bool changed = mediaChanged_;
    mediaChanged_ = false;
    return changed ? MediaChange::Changed : MediaChange::Unchanged;
}

Refusal VirtualDrive::setLocked(bool locked)
{
    locked_ = locked;
    return std::nullopt;
}

Refusal VirtualDrive::eject()
{
    // An open door counts as success before the lock or an eject fault is looked at.
    if (doorOpen_) return std::nullopt;
    if (locked_) return DriverError::GeneralFailure;
    switch (config_.faults.eject) {
    case EjectFault::Fails: return config_.faults.ejectError;
    case EjectFault::DoorStaysClosed:
        // The mechanism runs but the tray sticks: play ends, the door stays shut.
        head_->stop();
        return std::nullopt;
    case EjectFault::None: break;
    }
    openDoor();
    return std::nullopt;
}

Refusal VirtualDrive::closeTray()
{
    if (!doorOpen_) return std::nullopt;
    // This fault binds only the request; closeDoorByHand() still shuts the tray.
    if (config_.faults.trayCannotClose) return config_.faults.closeTrayError;
    closeDoor();
    return std::nullopt;
}

Refusal VirtualDrive::reset()
{
    // The drive forgets any play.
    head_->stop();
    return std::nullopt;
}

DiscSummary VirtualDrive::discSummary() const
{
    return DiscSummary{disc_->firstTrack, disc_->lastTrack(), disc_->leadOut};
}

TocEntry VirtualDrive::track(int number) const
{
    // Needs a number from firstTrack to lastTrack(): on a disc that begins with track 3, track 5
    // is at index 2.
    const VirtualTrack& t = disc_->tracks[size_t(number - disc_->firstTrack)];
    return TocEntry{t.start, t.control};
}

Refusal VirtualDrive::play(uint32_t from, uint32_t frames)
{
    // Summed in 64 bits so that a large count cannot wrap round and slip past the overlap test.
    uint64_t end = uint64_t(from) + frames;
    // A drive plays audio tracks only; a range that touches data is refused.
    for (size_t i = 0; i < disc_->tracks.size(); ++i) {
        if (!disc_->tracks[i].isData()) continue;
        uint32_t start = disc_->tracks[i].start, stop = disc_->trackEnd(i);
        // Both ranges exclude their ends. With data from 150 up to 10000, ten frames from 9990 are
        // refused, while a play from 10000 passes.
        if (from < stop && end > start) return DriverError::GeneralFailure;
    }
    // Kept apart from the head because a resumed play restarts from the pause point, while
    // lastPlay() still reports the start that was asked for. A refused play leaves it alone.
    lastPlayStart_ = from;
    head_->play(from, frames);
    return std::nullopt;
}

Refusal VirtualDrive::seek(uint32_t frame)
{
    head_->seek(frame);
    return std::nullopt;
}

Refusal VirtualDrive::pause()
{
    // The head's answer is dropped: pausing with nothing playing also succeeds.
    head_->pause();
    return std::nullopt;
}

Refusal VirtualDrive::resume()
{
    head_->resume();
    return std::nullopt;
}

Refusal VirtualDrive::stop()
{
    head_->stop();
    return std::nullopt;
}

QReport VirtualDrive::qReport()
{
    const VirtualDisc& disc = *disc_;
    QReport q;
    q.discTime = head_->headFrame();
    int index = disc.trackIndexAt(q.discTime);
    // A frame before the first track's area is reported as part of that track's lead-in to index
    // 1.
    if (index < 0 && !disc.tracks.empty()) index = 0;
    q.control = index < 0 ? 0 : uint8_t(disc.tracks[size_t(index)].control & protocol::CONTROL_MASK);
    // These scripted reports come before the regular ones and are used up one per read, playing or
    // not.
    if (otherAdrReadsLeft_ > 0) {
        --otherAdrReadsLeft_;
        q.adr = config_.faults.otherAdr;
        q.code = q.adr == protocol::ADR_ISRC ? ISRC : CATALOGUE_NUMBER;
        return q;
    }
    if (head_->playing() && index >= 0) {
        // The codes depend on the frame alone: a read gets one only when the head stands on that
        // exact phase of the cycle, and a position otherwise.
        const uint32_t phase = q.discTime % CODE_CYCLE;
        if (phase == CATALOGUE_PHASE && !disc.catalogue.empty()) {
            q.adr = protocol::ADR_CATALOGUE;
            q.code = disc.catalogue;
            return q;
        }
        if (phase == ISRC_PHASE && size_t(index) < disc.isrcs.size() && !disc.isrcs[size_t(index)].empty()) {
            q.adr = protocol::ADR_ISRC;
            q.code = disc.isrcs[size_t(index)];
            return q;
        }
    }
    if (index >= 0 && q.discTime < disc.leadOut) {
        const VirtualTrack& t = disc.tracks[size_t(index)];
        q.track = disc.firstTrack + index;
        // In a pregap the track time counts down to index 1.
        q.index = q.discTime < t.start ? 0 : 1;
        // For a track starting at 10150, frame 10100 gives index 0 and time 50, and frame 10160
        // gives index 1 and time 10.
        q.trackTime = q.discTime < t.start ? t.start - q.discTime : q.discTime - t.start;
    } else {
        q.inLeadOut = true;
        // A disc without tracks also lands here, perhaps before its lead-out, where the
        // subtraction would wrap.
        if (q.discTime >= disc.leadOut) q.trackTime = q.discTime - disc.leadOut;
    }
    return q;
}

ChannelSettings VirtualDrive::channels() const
{
    ChannelSettings settings;
    // Each output takes two neighbouring bytes, input then volume: output 2 uses bytes 4 and 5.
    // setChannels() writes the same layout.
    for (size_t i = 0; i < settings.size(); ++i) settings[i] = {channels_[2 * i], channels_[2 * i + 1]};
    return settings;
}

DiscText VirtualDrive::discText() const
{
    // ready() holds a value when it refuses, and it does not look at power, hence the separate
    // test.
    if (!powered_ || ready()) return {};
    return disc_->text;
}

void VirtualDrive::setChannels(const ChannelSettings& settings)
{
    for (size_t i = 0; i < settings.size(); ++i) {
        channels_[2 * i] = settings[i].input;
        channels_[2 * i + 1] = settings[i].volume;
    }
}

} // namespace talv
