/*
 * Answers DOS CD-ROM driver requests from a simulated drive, reading each request from DosMemory
 * and writing the result back there. A request first applies the timed events that have come due,
 * then passes the power check and the injected failures, and only then reaches the handler for its
 * command. The handlers share the disc, door, lock and media-changed state with the by-hand
 * methods, and leave head position and play progress to the Transport. Frames count from the start
 * of the disc, so a host's HSG sector gains Transport::HSG_OFFSET on the way in and loses it on
 * the way out. A failure is an optional error code, which ends up in the status word of the
 * request header.
 */
#include "platform/virtual_drive.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr uint8_t IOCTL_INPUT = 3;
constexpr uint8_t DEVICE_OPEN = 13;
constexpr uint8_t DEVICE_CLOSE = 14;
constexpr uint8_t IOCTL_OUTPUT = 12;
constexpr uint8_t SEEK = 131;
constexpr uint8_t PLAY_AUDIO = 132;
constexpr uint8_t STOP_AUDIO = 133;
constexpr uint8_t RESUME_AUDIO = 136;

constexpr uint8_t ADDRESS_HSG = 0;
constexpr uint8_t ADDRESS_RED_BOOK = 1;

// Holds for 0 to 99: 42 gives 4 << 4 | 2, which is 0x42.
constexpr uint8_t bcd(int value) { return uint8_t((value / 10) << 4 | value % 10); }

// Minute first, the reverse of writeRedBook; the parts go in as msfParts gives them, not through
// bcd.
void writeMsf(DosMemory& memory, uint32_t at, uint32_t frames)
{
    MsfParts t = msfParts(frames);
    memory.write8(at, t.minute);
    memory.write8(at + 1, t.second);
    memory.write8(at + 2, t.frame);
}

// Red Book address bytes as a driver returns them: frame, second, minute, 0.
void writeRedBook(DosMemory& memory, uint32_t at, uint32_t frames)
{
    MsfParts t = msfParts(frames);
    memory.write8(at, t.frame);
    memory.write8(at + 1, t.second);
    memory.write8(at + 2, t.minute);
    memory.write8(at + 3, 0);
}

// The low word goes to the lower address.
void write32(DosMemory& memory, uint32_t at, uint32_t value)
{
    memory.write16(at, uint16_t(value));
    memory.write16(at + 2, uint16_t(value >> 16));
}

// Packs decimal digits two to a byte, high nibble first, from `at`.
void writePackedDigits(DosMemory& memory, uint32_t at, const char* digits)
{
    for (size_t i = 0; digits[i]; ++i) {
        uint8_t nibble = uint8_t(digits[i] - '0');
        uint32_t to = at + uint32_t(i / 2);
        uint8_t old = memory.read8(to);
        // An even digit overwrites the whole byte and an odd one fills its low nibble, so an odd
        // count ends in a zero nibble: "9612345" becomes 96 12 34 50.
        memory.write8(to, i % 2 ? uint8_t((old & 0xF0) | nibble) : uint8_t(nibble << 4));
    }
}

} // namespace

// A track's pregap counts as part of it: with start 10000 and pregap 150 it begins at frame 9850.
// The last match wins, so tracks must be in ascending order. Gives -1 before the first track.
int VirtualDisc::trackIndexAt(uint32_t frame) const
{
    int found = -1;
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].start - std::min(tracks[i].pregap, tracks[i].start) <= frame) found = int(i);
    return found;
}

// One past the last frame of the track: the next track's pregap, or the lead-out after the last
// track. The min keeps a pregap longer than the start from wrapping below zero.
uint32_t VirtualDisc::trackEnd(size_t index) const
{
    if (index + 1 >= tracks.size()) return leadOut;
    const VirtualTrack& next = tracks[index + 1];
    return next.start - std::min(next.pregap, next.start);
}

VirtualDrive::VirtualDrive(const Clock& clock, VirtualDriveConfig config)
    : clock_(clock),
      config_(std::move(config)),
      transport_(clock),
      origin_(clock.now()),
      events_(config_.events),
      failures_(config_.faults.failures),
      otherAdrReadsLeft_(config_.faults.otherAdrReads),
      disc_(config_.disc),
      doorOpen_(config_.doorOpen),
      locked_(config_.locked),
      powered_(!config_.faults.notReady),
      mediaChanged_(config_.mediaChanged)
{
    // Stable, so events due at the same time run in the order they were configured.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const DriveEvent& a, const DriveEvent& b) { return a.at < b.at; });
    if (disc_) transport_.seek(disc_->firstFrame());
    // A disc present from the start does not go through discArrived, so the media-changed flag
    // keeps its configured value.
    if (disc_ && !doorOpen_ && powered_ && config_.playing) {
        const StartPlay& p = *config_.playing;
        uint32_t to = p.to.value_or(disc_->leadOut);
        lastPlayStart_ = p.from;
        // An end at or before the start gives length 0 instead of wrapping to a huge one.
        transport_.play(p.from, to > p.from ? to - p.from : 0);
        if (p.paused) transport_.pause();
    }
}

// Requests that ended in an error are counted too.
size_t VirtualDrive::requestsServed() const { return std::accumulate(served_.begin(), served_.end(), size_t(0)); }

// Events take effect at the next request, not at their own time. With a spin-up of 2 s, a disc
// inserted by an event at 5 s but first noticed by a request at 8 s is readable at 10 s, not 7 s.
void VirtualDrive::applyDueEvents()
{
    double t = clock_.now() - origin_;
    while (nextEvent_ < events_.size() && events_[nextEvent_].at <= t) {
        // Moving on before the action runs makes each event happen once.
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

// A refused opening changes nothing. An emergency opening leaves the lock set, so the device
// status can show an open, locked door.
bool VirtualDrive::openDoorByHand(bool emergency)
{
    if (locked_ && !emergency) return false;
    openDoor();
    return true;
}

void VirtualDrive::closeDoorByHand() { closeDoor(); }

void VirtualDrive::insertDisc(VirtualDisc disc)
{
    transport_.stop();
    disc_ = std::move(disc);
    transport_.seek(disc_->firstFrame());
    // A disc slipped into a closed drive (a slot or a changer) is noticed at
    // once; one laid in an open tray when the tray closes.
    if (!doorOpen_) discArrived();
}

// Leaves the media-changed flag and the door alone; the empty disc_ alone makes discReadable
// false.
void VirtualDrive::removeDisc()
{
    transport_.stop();
    disc_.reset();
}

void VirtualDrive::setPowered(bool on)
{
    // Without this a repeated power-on would stop a running play and report a new disc.
    if (on == powered_) return;
    powered_ = on;
    transport_.stop();
    // Power coming back to a loaded, closed drive counts as a disc arrival: it spins up again and
    // reports a change.
    if (on && disc_ && !doorOpen_) discArrived();
}

void VirtualDrive::openDoor()
{
    transport_.stop();
    doorOpen_ = true;
}

void VirtualDrive::closeDoor()
{
    // Closing a closed door must not rewind the disc or raise the media-changed flag.
    if (!doorOpen_) return;
    doorOpen_ = false;
    if (disc_) {
        transport_.seek(disc_->firstFrame());
        discArrived();
    }
}

// The flag stays up until control code 9 reports it; until readyAt_ passes, the requests that need
// the disc answer not ready.
void VirtualDrive::discArrived()
{
    mediaChanged_ = true;
    readyAt_ = clock_.now() + config_.spinUpSeconds;
}

// Power is not looked at here: serveRequest turns requests away before any handler runs while it
// is off.
bool VirtualDrive::discReadable() const { return disc_ && !doorOpen_ && clock_.now() >= readyAt_; }

void VirtualDrive::serveRequest(DosMemory& memory, uint32_t header)
{
    // Must come first, so that the request meets the door, disc and power as they are now.
    applyDueEvents();
    uint8_t command = memory.read8(header + 2);
    ++served_[command];
    Failure failure;
    if (!powered_) {
        failure = ERROR_NOT_READY;
        // A driver that cannot reach its drive still fills in the status it
        // knows: its capabilities, and no disc.
        uint32_t block = memory.readFarPointer(header + 14);
        if (command == IOCTL_INPUT && memory.read8(block) == 6) writeDeviceStatus(memory, block);
    } else {
        // An injected failure takes the place of the handler, so the drive's state stays as it
        // was.
        failure = injectedFailure(memory, header, command);
        if (!failure) failure = dispatch(memory, header, command);
    }
    uint16_t status = DRIVER_STATUS_DONE;
    // Read after the handler ran: a play that just started already reports busy, and a stop that
    // just worked no longer does.
    if (transport_.playing()) status |= DRIVER_STATUS_BUSY;
    if (failure) status |= DRIVER_STATUS_ERROR | *failure;
    memory.write16(header + 3, status);
}

// The first matching rule is used up by one. With times = 2, two matching requests fail and the
// third goes to the real handler.
VirtualDrive::Failure VirtualDrive::injectedFailure(const DosMemory& memory, uint32_t header, uint8_t command)
{
    bool ioctl = command == IOCTL_INPUT || command == IOCTL_OUTPUT;
    uint8_t code = ioctl ? memory.read8(memory.readFarPointer(header + 14)) : 0;
    for (RequestFailure& f : failures_) {
        if (f.times <= 0 || f.command != command) continue;
        // A rule without a control code matches every request of its command; one with a code can
        // match IOCTL requests only.
        if (f.controlCode && (!ioctl || *f.controlCode != code)) continue;
        --f.times;
        return f.error;
    }
    return std::nullopt;
}

VirtualDrive::Failure VirtualDrive::dispatch(DosMemory& memory, uint32_t header, uint8_t command)
{
    switch (command) {
    case IOCTL_INPUT: return ioctlInput(memory, memory.readFarPointer(header + 14));
    case IOCTL_OUTPUT: return ioctlOutput(memory, memory.readFarPointer(header + 14));
    // Accepted without any effect on the drive.
    case DEVICE_OPEN:
    case DEVICE_CLOSE: return std::nullopt;
    case SEEK: return seek(memory, header);
    case PLAY_AUDIO: return play(memory, header);
    case STOP_AUDIO: return stop();
    case RESUME_AUDIO: return resume();
    default: return ERROR_UNKNOWN_COMMAND;
    }
}

// Turns a host address into an absolute frame. Only the form is checked here; the callers compare
// the frame with the disc.
VirtualDrive::Failure VirtualDrive::readAddress(const DosMemory& memory, uint32_t at, uint8_t mode,
                                                uint32_t& frame) const
{
    if (mode == ADDRESS_HSG) {
        // Added in 64 bits and capped, because sector 0xFFFFFFFF plus the offset would wrap in 32
        // bits to a small, valid-looking frame.
        uint64_t f = uint64_t(memory.read32(at)) + Transport::HSG_OFFSET;
        frame = uint32_t(std::min<uint64_t>(f, UINT32_MAX / 2));
        return std::nullopt;
    }
    if (mode != ADDRESS_RED_BOOK || !(config_.capabilities & DriveStatusBits::RED_BOOK))
        return ERROR_UNKNOWN_COMMAND;
    // Lowest address first: frame, second, minute. The fourth byte is not read.
    uint8_t f = memory.read8(at), s = memory.read8(at + 1), m = memory.read8(at + 2);
    if (s >= 60 || f >= Transport::FRAMES_PER_SECOND) return ERROR_SECTOR_NOT_FOUND;
    frame = msfFrames(m, s, f);
    return std::nullopt;
}

VirtualDrive::Failure VirtualDrive::play(const DosMemory& memory, uint32_t header)
{
    if (!discReadable()) return ERROR_NOT_READY;
    uint32_t start = 0;
    if (Failure f = readAddress(memory, header + 14, memory.read8(header + 13), start)) return f;
    uint64_t count = memory.read32(header + 18);
    // Comes before the range checks, so even an address off the disc succeeds, and a play already
    // running goes on.
    if (count == 0) return std::nullopt;  // nothing to play is not an error
    // One past the last frame, in 64 bits so that a huge count cannot wrap; an end equal to the
    // lead-out is allowed.
    uint64_t end = start + count;
    if (start < Transport::HSG_OFFSET || end > disc_->leadOut) return ERROR_SECTOR_NOT_FOUND;
    // A drive plays audio tracks only; a range that touches data is refused.
    for (size_t i = 0; i < disc_->tracks.size(); ++i) {
        if (!disc_->tracks[i].isData()) continue;
        uint32_t from = disc_->tracks[i].start, to = disc_->trackEnd(i);
        // Both ranges exclude their end: with data in frames 2000 to 2999, a play ending at 2000
        // passes and one ending at 2001 is refused.
        if (start < to && end > from) return ERROR_GENERAL_FAILURE;
    }
    // Set only once the play is accepted; control code 15 reports it as the start while not
    // paused.
    lastPlayStart_ = start;
    transport_.play(start, uint32_t(count));
    return std::nullopt;
}

VirtualDrive::Failure VirtualDrive::seek(const DosMemory& memory, uint32_t header)
{
    if (!discReadable()) return ERROR_NOT_READY;
    uint32_t to = 0;
    // The target is at offset 20, where play has its start at 14; both take the address mode from
    // offset 13.
    if (Failure f = readAddress(memory, header + 20, memory.read8(header + 13), to)) return f;
    // Unlike the end of a play, the lead-out itself is out of range, since the head must land on a
    // frame of the disc.
    if (to < Transport::HSG_OFFSET || to >= disc_->leadOut) return ERROR_SECTOR_NOT_FOUND;
    transport_.seek(to);
    return std::nullopt;
}

// Whether a stop is the first or the next is told by pause(): when it returns false, the transport
// is stopped for good.
VirtualDrive::Failure VirtualDrive::stop()
{
    if (!discReadable()) return ERROR_NOT_READY;
    // The first stop pauses and keeps the resume point, the next forgets it.
    if (!transport_.pause()) transport_.stop();
    return std::nullopt;
}

VirtualDrive::Failure VirtualDrive::resume()
{
    if (!discReadable()) return ERROR_NOT_READY;
    // Resuming while already playing succeeds and changes nothing.
    if (transport_.playing() || transport_.resume()) return std::nullopt;
    return ERROR_GENERAL_FAILURE;
}

// Shared by codes 10 and 11, so a configured fault makes both fail during play while the other
// codes still answer.
VirtualDrive::Failure VirtualDrive::tableOfContentsCheck() const
{
    if (!discReadable()) return ERROR_NOT_READY;
    if (config_.faults.tocErrorWhilePlaying && transport_.playing()) return config_.faults.tocErrorWhilePlaying;
    return std::nullopt;
}

// The first byte of the block selects the query and the answer goes in behind it. Every failing
// path returns before writing to the block.
VirtualDrive::Failure VirtualDrive::ioctlInput(DosMemory& memory, uint32_t block)
{
    switch (memory.read8(block)) {
    case 1: {  // location of the head
        if (!discReadable()) return ERROR_NOT_READY;
        uint32_t head = transport_.headFrame();
        uint8_t mode = memory.read8(block + 1);
        // A head before the HSG offset is reported as sector 0 rather than wrapping.
        if (mode == ADDRESS_HSG)
            write32(memory, block + 2, head - std::min(head, Transport::HSG_OFFSET));
        else if (mode == ADDRESS_RED_BOOK)
            writeRedBook(memory, block + 2, head);
        else
            return ERROR_UNKNOWN_COMMAND;
        return std::nullopt;
    }
    case 4:  // audio channel info
        for (size_t i = 0; i < channels_.size(); ++i) memory.write8(block + 1 + uint32_t(i), channels_[i]);
        return std::nullopt;
    case 5: {  // drive bytes
        // The reported count may differ from the bytes configured: a count of 10 with 4 bytes
        // sends those 4 and 6 spaces.
        size_t count = std::min<size_t>(config_.driveByteCount.value_or(config_.driveBytes.size()), 128);
        memory.write8(block + 1, uint8_t(count));
        for (size_t i = 0; i < count; ++i) {
            char c = i < config_.driveBytes.size() ? config_.driveBytes[i] : ' ';
            memory.write8(block + 2 + uint32_t(i), uint8_t(c));
        }
        return std::nullopt;
    }
    case 6:  // device status
        writeDeviceStatus(memory, block);
        return std::nullopt;
    case 7:  // sector size for cooked (0) or raw (1) reading
        memory.write16(block + 2, memory.read8(block + 1) ? 2352 : 2048);
        return std::nullopt;
    case 8:  // volume size in sectors
        if (!discReadable()) return ERROR_NOT_READY;
        write32(memory, block + 1, disc_->leadOut - Transport::HSG_OFFSET);
        return std::nullopt;
    case 9:  // media changed
        // The flag is left alone here, so a pending change is still reported once the door is
        // closed on a disc.
        if (!disc_ || doorOpen_) {
            memory.write8(block + 1, 0);  // don't know
        } else {
            memory.write8(block + 1, mediaChanged_ ? 255 : 1);
            // Asking clears it: the first query after an arrival reads 255, the following ones 1.
            mediaChanged_ = false;
        }
        return std::nullopt;
    case 10:  // audio disk info
        if (Failure f = tableOfContentsCheck()) return f;
        memory.write8(block + 1, disc_->firstTrack);
        memory.write8(block + 2, uint8_t(disc_->lastTrack()));
        writeRedBook(memory, block + 3, disc_->leadOut);
        return std::nullopt;
    case 11: {  // audio track info
        if (Failure f = tableOfContentsCheck()) return f;
        int track = memory.read8(block + 1);
        if (track < disc_->firstTrack || track > disc_->lastTrack()) return ERROR_SECTOR_NOT_FOUND;
        // Track numbers start at firstTrack: on a disc starting with track 3, track 5 is at index
        // 2.
        const VirtualTrack& t = disc_->tracks[size_t(track - disc_->firstTrack)];
        writeRedBook(memory, block + 2, t.start);
        memory.write8(block + 6, t.control);
        return std::nullopt;
    }
    case 12:  // Q sub-channel
        if (!discReadable()) return ERROR_NOT_READY;
        writeQChannel(memory, block);
        return std::nullopt;
    case 15: {  // audio status: pause flag, resume point and end
        if (!discReadable()) return ERROR_NOT_READY;
        bool paused = transport_.paused();
        memory.write16(block + 1, paused ? 1 : 0);
        // The head is the resume point only during a pause; otherwise the start of the last
        // accepted play is given, even after a stop.
        writeRedBook(memory, block + 3, paused ? transport_.headFrame() : lastPlayStart_);
        writeRedBook(memory, block + 7, transport_.playEnd());
        return std::nullopt;
    }
    default: return ERROR_UNKNOWN_COMMAND;
    }
}

void VirtualDrive::writeDeviceStatus(DosMemory& memory, uint32_t block) const
{
    // State bits in the configured capabilities are dropped, so those reported come from the drive
    // as it is now.
    uint32_t status = config_.capabilities & ~DriveStatusBits::STATE;
    if (doorOpen_) status |= DriveStatusBits::DOOR_OPEN;
    if (!locked_) status |= DriveStatusBits::DOOR_UNLOCKED;
    if (transport_.playing()) status |= DriveStatusBits::AUDIO_PLAYING;
    // An open tray cannot tell whether a disc lies in it.
    if (doorOpen_ || !disc_ || !powered_) status |= DriveStatusBits::NO_DISC;
    write32(memory, block + 1, status);
}

// Needs a disc, which the caller has made sure of through discReadable.
void VirtualDrive::writeQChannel(DosMemory& memory, uint32_t block)
{
    const VirtualDisc& disc = *disc_;
    uint32_t head = transport_.headFrame();
    int index = disc.trackIndexAt(head);
    // A head before the first track's pregap is reported as lying in that pregap.
    if (index < 0 && !disc.tracks.empty()) index = 0;
    // Only the high nibble is kept; the low one is free for the ADR value.
    uint8_t control = index < 0 ? 0 : disc.tracks[size_t(index)].control & 0xF0;
    if (otherAdrReadsLeft_ > 0) {
        --otherAdrReadsLeft_;
        writeOtherAdrReport(memory, block, control);
        return;
    }
    int trackNumber = 0xAA, trackIndex = 1;  // the lead-out
    // Stays 0, with the lead-out number, when a disc without tracks has its head before the
    // lead-out.
    uint32_t relative = 0;
    if (index >= 0 && head < disc.leadOut) {
        const VirtualTrack& t = disc.tracks[size_t(index)];
        trackNumber = disc.firstTrack + index;
        // In a pregap the track time counts down to index 1.
        trackIndex = head < t.start ? 0 : 1;
        // With the track starting at 10000, head 9900 gives 100 and head 10050 gives 50.
        relative = head < t.start ? t.start - head : head - t.start;
    } else if (head >= disc.leadOut) {
        relative = head - disc.leadOut;
    }
    memory.write8(block + 1, uint8_t(control | 1));
    // 0xAA is already the byte to send; bcd would turn it into 0x10.
    memory.write8(block + 2, trackNumber == 0xAA ? 0xAA : bcd(trackNumber));
    memory.write8(block + 3, bcd(trackIndex));
    writeMsf(memory, block + 4, relative);
    memory.write8(block + 7, 0);
    writeMsf(memory, block + 8, head);
}

// A Q frame that carries the catalogue number (ADR 2) or the ISRC (ADR 3)
// laid out as the sub-channel holds it; only its last byte, the absolute
// frame, says anything about the position.
void VirtualDrive::writeOtherAdrReport(DosMemory& memory, uint32_t block, uint8_t control)
{
    uint8_t adr = config_.faults.otherAdr;
    memory.write8(block + 1, uint8_t(control | (adr & 0x0F)));
    // The catalogue number fills only bytes 2 to 8, so byte 9 would otherwise keep what the host
    // left there.
    for (uint32_t i = 2; i <= 9; ++i) memory.write8(block + i, 0);
    // Any value other than 3 gets the catalogue layout.
    if (adr == 3) {
        // Five six-bit characters (country and owner), then year and serial.
        const char* code = "USTV1";
        uint64_t bits = 0;
        for (int i = 0; i < 5; ++i) {
            char c = code[i];
            // Digits keep their value and letters start at 0x11, so 'U' becomes 0x25.
            bits = bits << 6 | uint64_t(c >= 'A' ? c - 'A' + 0x11 : c - '0');
        }
        // Five characters make 30 bits; two zero bits fill up four bytes, here 96 39 26 04.
        bits <<= 2;
        for (int i = 0; i < 4; ++i) memory.write8(block + 2 + uint32_t(i), uint8_t(bits >> (24 - 8 * i)));
        writePackedDigits(memory, block + 6, "9612345");
    } else {
        // Thirteen digits take six bytes and the high nibble of a seventh.
        writePackedDigits(memory, block + 2, "4006381333931");
    }
    memory.write8(block + 10, msfParts(transport_.headFrame()).frame);
}

// No branch asks for a readable disc, so the door, lock and channels can be set on an empty or
// still spinning-up drive.
VirtualDrive::Failure VirtualDrive::ioctlOutput(const DosMemory& memory, uint32_t block)
{
    switch (memory.read8(block)) {
    case 0: return eject();
    case 1:  // lock (1) or unlock (0) the door
        // Any nonzero byte locks, and an open door can be locked too.
        locked_ = memory.read8(block + 1) != 0;
        return std::nullopt;
    case 2:  // reset: the drive forgets any play
        // Door, lock and channel settings survive the reset.
        transport_.stop();
        return std::nullopt;
    case 3:  // audio channel control
        if (!(config_.capabilities & DriveStatusBits::CHANNEL_CONTROL)) return ERROR_UNKNOWN_COMMAND;
        for (size_t i = 0; i < channels_.size(); ++i) channels_[i] = memory.read8(block + 1 + uint32_t(i));
        return std::nullopt;
    case 5: return closeTray();
    default: return ERROR_UNKNOWN_COMMAND;
    }
}

// The order decides the answer: an open door succeeds even when locked, and a locked door fails
// before any configured eject fault applies.
VirtualDrive::Failure VirtualDrive::eject()
{
    if (doorOpen_) return std::nullopt;
    if (locked_) return ERROR_GENERAL_FAILURE;
    switch (config_.faults.eject) {
    case EjectFault::Fails: return config_.faults.ejectError;
    case EjectFault::DoorStaysClosed:
        // The mechanism runs but the tray sticks: play ends, the door stays shut.
        transport_.stop();
        return std::nullopt;
    case EjectFault::None: break;
    }
    openDoor();
    return std::nullopt;
}

// A closed door succeeds even with the tray fault set. The fault holds back only this request;
// closeDoorByHand still closes the door.
VirtualDrive::Failure VirtualDrive::closeTray()
{
    if (!doorOpen_) return std::nullopt;
    if (config_.faults.trayCannotClose) return config_.faults.closeTrayError;
    closeDoor();
    return std::nullopt;
}
