#include "platform/drives/cdio/cd_drive.h"

#include <algorithm>

#include "platform/dos/cd_time.h"

namespace talv {

namespace {

using protocol::DriverError;

constexpr uint8_t CONTROL_DATA = 4;
const std::string NO_NAME = "CD-ROM DRIVE";

// The error a request fails with when the drive answered `r`.
Refusal refusalFor(CdioResult r)
{
    switch (r) {
    case CdioResult::Ok: return std::nullopt;
    case CdioResult::NoMedium:
    case CdioResult::NotReady:
    case CdioResult::NoHandle: return DriverError::NotReady;
    case CdioResult::Unsupported: return DriverError::UnknownCommand;
    case CdioResult::Io:
    case CdioResult::Busy:
    case CdioResult::NotPermitted: return DriverError::GeneralFailure;
    }
    return DriverError::GeneralFailure;
}

int binaryOf(uint8_t bcd) { return fromBcd(bcd); }
uint32_t framesOf(const BcdMsf& t) { return msfFrames(binaryOf(t.m), binaryOf(t.s), binaryOf(t.f)); }

// The vendor, model and revision as a drive of the time names itself:
// words apart, blanks to the count.
std::string nameBytes(const std::optional<CdioHardware>& hw, size_t count)
{
    std::string name;
    if (hw) {
        for (const std::string* part : {&hw->vendor, &hw->model, &hw->revision}) {
            if (part->empty()) continue;
            if (!name.empty()) name += ' ';
            name += *part;
        }
    }
    if (name.empty()) name = NO_NAME;
    for (char& c : name)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) c = ' ';
    name = name.substr(0, count);
    name.resize(count, ' ');
    return name;
}

}  // namespace

CdDrive::CdDrive(CdioDevice& device, const Clock& clock, AudioSink* sink, CdDriveConfig config)
    : device_(device), clock_(clock), config_(std::move(config)), source_(device)
{
    if (config_.mode == CdPlayMode::Digital && sink)
        transport_ = std::make_unique<AudioTransport>(source_, *sink, config_.transport);
    ensureOpen();
    driveBytes_ = nameBytes(device_.hardware(), config_.driveByteCount);
    // Locked by an earlier run, the door stays so until unlocked.
    locked_ = device_.doorLocked().value_or(false);
}

CdDrive::~CdDrive()
{
    // The transport's reader goes before the source it reads.
    transport_.reset();
    if (analog_ != AnalogState::Idle) device_.stopAudio();
}

bool CdDrive::ensureOpen() const { return device_.isOpen() || device_.open() == CdioResult::Ok; }

// ---------------------------------------------------------------------------
// The tray and the disc.

TrayState CdDrive::tray() const
{
    double now = clock_.now();
    // A drive that plays by itself is not asked: some stop playing when they
    // are, and the disc cannot leave without its sub-channel noticing. One
    // that is read for a digital play is asked now and then: the read-ahead
    // would play on for seconds after the disc left.
    bool readForPlay = digital() && transport_->playing();
    double lifetime = readForPlay ? config_.playingTrayLifetime : config_.answerLifetime;
    if (trayReadAt_ && now - *trayReadAt_ < lifetime) return tray_;
    if (toc_ && analog_ == AnalogState::Playing) return tray_;
    trayReadAt_ = now;
    if (!ensureOpen()) {
        tray_ = TrayState::Unknown;
        dropDisc();
        return tray_;
    }
    tray_ = device_.trayState();
    switch (tray_) {
    case TrayState::DiscOk:
        // Spinning up, the drive says it has a disc before it can read it.
        if (!toc_ && !loadDisc()) tray_ = TrayState::NotReady;
        break;
    case TrayState::Unknown:
        // A drive that cannot tell: the disc is there when it can be read.
        if (!toc_) loadDisc();
        break;
    case TrayState::NoDisc:
    case TrayState::TrayOpen:
    case TrayState::NotReady: dropDisc(); break;
    }
    return tray_;
}

bool CdDrive::loadDisc() const
{
    // libcdio keeps the first table of contents it read on a handle: a new
    // disc needs a new handle.
    if (lastToc_ && device_.open() != CdioResult::Ok) return false;
    CdioToc toc;
    if (device_.readToc(toc) != CdioResult::Ok || toc.tracks.empty()) return false;
    // Every disc after the first is a change, the same one put back too.
    if (lastToc_ || discLeft_) changePending_ = true;
    discLeft_ = false;
    toc_ = toc;
    lastToc_ = toc;
    faultReport_.forget();
    catalogue_ = device_.catalogue();
    text_ = device_.cdText();
    source_.load(toc_);
    if (digital()) {
        device_.setSpeed(config_.readSpeed);
        if (!transport_->playing() && !transport_->paused()) transport_->seek(frameOfSector(uint32_t(toc.tracks[0].lsn)));
    } else {
        analogHead_ = frameOfSector(uint32_t(toc.tracks[0].lsn));
    }
    return true;
}

void CdDrive::dropDisc() const
{
    discLeft_ = true;
    if (!toc_) return;
    toc_.reset();
    catalogue_.clear();
    text_ = {};
    source_.load(std::nullopt);
    if (digital()) transport_->stop();
    analog_ = AnalogState::Idle;
    subchannel_.reset();
}

void CdDrive::noteFault()
{
    if (!digital()) return;
    // The disc went: the drive will say so.
    if (faultReport_.note(transport_->fault(), transport_->playing(), lastPlay())) forgetTray();
}

Refusal CdDrive::admit(const RequestKind& request)
{
    noteFault();
    return faultReport_.take(request);
}

Refusal CdDrive::ready() const
{
    TrayState t = tray();
    if (toc_ && (t == TrayState::DiscOk || t == TrayState::Unknown)) return std::nullopt;
    return DriverError::NotReady;
}

bool CdDrive::doorOpen() const { return tray() == TrayState::TrayOpen; }

bool CdDrive::discPresent() const
{
    TrayState t = tray();
    return t == TrayState::DiscOk || t == TrayState::NotReady || (t == TrayState::Unknown && toc_);
}

MediaChange CdDrive::mediaChanged()
{
    if (ready()) return MediaChange::Unknown;
    // The kernel's flag, shared by every program that asks; a disc changed
    // between two looks at the tray shows only there.
    if (device_.mediaChanged() == 1 && !changePending_) {
        if (!loadDisc()) {
            dropDisc();
            forgetTray();
            return MediaChange::Unknown;
        }
        changePending_ = true;
    }
    bool changed = changePending_;
    changePending_ = false;
    return changed ? MediaChange::Changed : MediaChange::Unchanged;
}

Refusal CdDrive::setLocked(bool locked)
{
    if (!ensureOpen()) return DriverError::NotReady;
    if (Refusal r = refusalFor(device_.lockDoor(locked))) return r;
    locked_ = locked;
    return std::nullopt;
}

Refusal CdDrive::eject()
{
    if (!ensureOpen()) return DriverError::NotReady;
    // A refused eject (the door locked, or the drive cannot) leaves the
    // play going, as every drive does.
    if (Refusal r = refusalFor(device_.eject())) return r;
    // The drive's own play ended with the eject; the transport's reads fail
    // from here on.
    analog_ = AnalogState::Idle;
    if (digital()) transport_->stop();
    // The handle went with the disc; the next question opens another.
    dropDisc();
    tray_ = TrayState::TrayOpen;
    trayReadAt_ = clock_.now();
    return std::nullopt;
}

Refusal CdDrive::closeTray()
{
    if (Refusal r = refusalFor(device_.closeTray())) return r;
    forgetTray();
    return std::nullopt;
}

Refusal CdDrive::reset()
{
    if (digital()) transport_->stop();
    if (analog_ != AnalogState::Idle) device_.stopAudio();
    analog_ = AnalogState::Idle;
    subchannel_.reset();
    setChannels(STRAIGHT_CHANNELS);
    // The disc is read afresh, as a drive does after a reset.
    dropDisc();
    if (device_.open() != CdioResult::Ok) return DriverError::NotReady;
    forgetTray();
    return std::nullopt;
}

DiscSummary CdDrive::discSummary() const
{
    const CdioToc& toc = *toc_;
    return DiscSummary{toc.firstTrack, toc.lastTrack, frameOfSector(uint32_t(toc.leadOutLsn))};
}

TocEntry CdDrive::track(int number) const
{
    for (const CdioTrack& t : toc_->tracks)
        if (t.number == number)
            return TocEntry{frameOfSector(uint32_t(t.lsn)), uint8_t(t.control << 4 | protocol::ADR_POSITION)};
    return TocEntry{};
}

// ---------------------------------------------------------------------------
// The head.

Refusal CdDrive::play(uint32_t from, uint32_t frames)
{
    const CdioToc& toc = *toc_;
    uint32_t leadOut = frameOfSector(uint32_t(toc.leadOutLsn));
    // Read digitally, the last frames before the lead-out are heard too;
    // a drive playing by itself keeps the player's guard.
    if (digital()) frames = framesToLeadOut(from, frames, leadOut);
    uint64_t end = uint64_t(from) + frames;
    // Audio only: a range that reaches into a data track is refused.
    for (size_t i = 0; i < toc.tracks.size(); ++i) {
        uint32_t start = frameOfSector(uint32_t(toc.tracks[i].lsn));
        uint32_t stop = i + 1 < toc.tracks.size() ? frameOfSector(uint32_t(toc.tracks[i + 1].lsn)) : leadOut;
        if ((toc.tracks[i].control & CONTROL_DATA) && from < stop && end > start) return DriverError::GeneralFailure;
    }
    if (digital()) {
        if (faultReport_.replaysFailure(from, uint32_t(end))) return DriverError::ReadFault;
        lastPlayStart_ = from;
        faultReport_.newPlay();
        transport_->play(from, frames);
        return std::nullopt;
    }
    if (Refusal r = refusalFor(device_.playAudio(hsgSector(from), hsgSector(uint32_t(end))))) return r;
    lastPlayStart_ = from;
    analogEnd_ = uint32_t(end);
    analogHead_ = from;
    analog_ = AnalogState::Playing;
    subchannel_.reset();
    subchannelReadAt_ = clock_.now();  // the drive needs a moment before its report means anything
    return std::nullopt;
}

Refusal CdDrive::seek(uint32_t frame)
{
    if (digital()) {
        transport_->seek(frame);
        return std::nullopt;
    }
    CdioResult r = device_.seek(hsgSector(frame));
    // A drive that cannot seek starts its next play there all the same.
    if (r != CdioResult::Ok && r != CdioResult::Unsupported) return refusalFor(r);
    analog_ = AnalogState::Idle;
    analogHead_ = frame;
    subchannel_.reset();
    return std::nullopt;
}

Refusal CdDrive::pause()
{
    if (digital()) {
        transport_->pause();
        return std::nullopt;
    }
    if (analog_ != AnalogState::Playing) return std::nullopt;
    refreshSubchannel(true);
    uint32_t head = analogHead();
    if (Refusal r = refusalFor(device_.pauseAudio())) return r;
    analogHead_ = head;
    analog_ = AnalogState::Paused;
    return std::nullopt;
}

Refusal CdDrive::resume()
{
    if (digital()) {
        transport_->resume();
        return std::nullopt;
    }
    if (analog_ != AnalogState::Paused) return std::nullopt;
    // Some drives forget that they paused: play the rest again instead.
    if (device_.resumeAudio() != CdioResult::Ok) {
        if (Refusal r = refusalFor(device_.playAudio(hsgSector(analogHead_), hsgSector(analogEnd_)))) return r;
    }
    analog_ = AnalogState::Playing;
    subchannel_.reset();
    subchannelReadAt_ = clock_.now();
    return std::nullopt;
}

Refusal CdDrive::stop()
{
    if (digital()) {
        transport_->stop();
        return std::nullopt;
    }
    if (analog_ == AnalogState::Playing) analogHead_ = analogHead();
    if (analog_ != AnalogState::Idle) {
        if (Refusal r = refusalFor(device_.stopAudio())) return r;
    }
    analog_ = AnalogState::Idle;
    return std::nullopt;
}

bool CdDrive::playing() const
{
    if (digital()) return transport_->playing();
    if (analog_ != AnalogState::Playing) return false;
    refreshSubchannel(false);
    return analog_ == AnalogState::Playing;
}

bool CdDrive::paused() const { return digital() ? transport_->paused() : analog_ == AnalogState::Paused; }

uint32_t CdDrive::headFrame() const
{
    if (digital()) return transport_->headFrame();
    if (analog_ == AnalogState::Playing) refreshSubchannel(false);
    return analogHead();
}

uint32_t CdDrive::playEnd() const { return digital() ? transport_->playEnd() : analogEnd_; }

// The sub-channel is read at most once in its lifetime; between reads the
// head moves on by the clock from where the drive last said it was.
void CdDrive::refreshSubchannel(bool now) const
{
    double t = clock_.now();
    if (!now && subchannelReadAt_ && t - *subchannelReadAt_ < config_.answerLifetime) return;
    if (analog_ == AnalogState::Playing) analogHead_ = analogHead();
    subchannelReadAt_ = t;
    CdioSubchannel q;
    if (CdioResult r = device_.readSubchannel(q); r != CdioResult::Ok) {
        subchannel_.reset();
        if (analog_ != AnalogState::Playing) return;
        if (r == CdioResult::NoMedium || r == CdioResult::NoHandle) {
            // The disc went while it played: the drive will say so.
            analog_ = AnalogState::Idle;
            forgetTray();
        } else if (analogHead_ + 1 >= analogEnd_) {
            // A drive that cannot tell: the play is over once the head,
            // moved on by the clock, is at its end.
            analog_ = AnalogState::Idle;
        }
        return;
    }
    subchannel_ = q;
    uint32_t at = framesOf(q.absolute);
    // A report of another kind can carry a stale or empty address.
    bool position = at >= HSG_OFFSET && toc_ && at <= frameOfSector(uint32_t(toc_->leadOutLsn));
    if (position) analogHead_ = at;
    if (analog_ != AnalogState::Playing) return;
    switch (q.audioStatus) {
    case subchannel_status::PLAYING: break;
    case subchannel_status::PAUSED: analog_ = AnalogState::Paused; break;
    case subchannel_status::COMPLETED:
    case subchannel_status::ERROR:
        analog_ = AnalogState::Idle;
        analogHead_ = analogEnd_ > 0 ? analogEnd_ - 1 : 0;
        break;
    default:
        // A drive that never says: the play is over once the head is at its end.
        if (analogHead_ + 1 >= analogEnd_) analog_ = AnalogState::Idle;
        break;
    }
}

uint32_t CdDrive::analogHead() const
{
    if (analog_ != AnalogState::Playing || !subchannelReadAt_) return analogHead_;
    double elapsed = std::max(0.0, clock_.now() - *subchannelReadAt_);
    uint64_t head = analogHead_ + uint64_t(elapsed * FRAMES_PER_SECOND);
    return uint32_t(std::min<uint64_t>(head, analogEnd_ > 0 ? analogEnd_ - 1 : 0));
}

QReport CdDrive::positionReport(uint32_t frame) const
{
    const CdioToc& toc = *toc_;
    QReport q;
    q.discTime = frame;
    uint32_t leadOut = frameOfSector(uint32_t(toc.leadOutLsn));
    const CdioTrack* under = nullptr;
    for (const CdioTrack& t : toc.tracks)
        if (frameOfSector(uint32_t(t.lsn)) <= frame) under = &t;
    if (!under && !toc.tracks.empty()) under = &toc.tracks.front();
    q.control = under ? uint8_t(under->control << 4) : 0;
    if (under && frame < leadOut) {
        uint32_t start = frameOfSector(uint32_t(under->lsn));
        q.track = under->number;
        if (frame < start) {
            q.index = 0;
            q.trackTime = start - frame;
        } else {
            q.trackTime = frame - start;
        }
    } else {
        q.inLeadOut = true;
        if (frame >= leadOut) q.trackTime = frame - leadOut;
    }
    return q;
}

QReport CdDrive::qReport()
{
    if (digital()) {
        QReport q = positionReport(transport_->headFrame());
        transport_->noteReported(q.discTime);
        if (transport_->playing() && q.discTime % CODE_CYCLE == CATALOGUE_PHASE && !catalogue_.empty()) {
            q.adr = protocol::ADR_CATALOGUE;
            q.code = catalogue_;
        }
        return q;
    }
    refreshSubchannel(false);
    uint32_t head = analogHead();
    QReport q = positionReport(head);
    // The drive's own track, index and times stand, moved on by the clock
    // while the head stays in that track.
    if (subchannel_ && !q.inLeadOut && subchannel_->track == q.track) {
        uint32_t reported = framesOf(subchannel_->absolute);
        if (reported <= head) {
            uint32_t moved = head - reported;
            uint32_t relative = framesOf(subchannel_->relative);
            q.index = subchannel_->index;
            q.trackTime = subchannel_->index == 0 ? relative - std::min(relative, moved) : relative + moved;
            q.control = uint8_t(subchannel_->control << 4);
        }
    }
    return q;
}

void CdDrive::setChannels(const ChannelSettings& settings)
{
    channels_ = settings;
    if (digital()) {
        transport_->setChannelControl(transportChannels(settings));
        return;
    }
    CdioAudioPorts ports;
    for (size_t i = 0; i < settings.size(); ++i)
        ports[i] = CdioAudioPort{uint8_t(settings[i].input < 4 ? 1u << settings[i].input : 0), settings[i].volume};
    device_.setAudioPorts(ports);
}

DiscText CdDrive::discText() const
{
    if (ready()) return {};
    return text_;
}

}  // namespace talv
