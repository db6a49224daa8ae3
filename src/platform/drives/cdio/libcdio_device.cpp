#include "platform/drives/cdio/libcdio_device.h"

#define DO_NOT_WANT_PARANOIA_COMPATIBILITY
#include <cdio/cdio.h>
#include <cdio/audio.h>
#include <cdio/mmc.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/drives/cdio/door_guard.h"

namespace talv {

namespace {

constexpr size_t SECTOR_BYTES = CDIO_CD_FRAMESIZE_RAW;
// Paranoia reads a doubtful sector again; a player cannot wait for ever.
constexpr int READ_RETRIES = 5;
// What paranoia reads ahead of where it starts, about.
constexpr uint32_t PROBE_SECTORS = 32;
// The sectors paranoia reads at a time and models the drive's cache with.
// Its own default, 1200 (16 s of music), keeps about 19 MB of blocks, flags
// and sort tables in memory, more than the whole player may take; two
// seconds keep under 4 MB. Every block is still read overlapping the last
// one and checked against it, and paranoia still seeks away before a read
// that its model says the drive may have cached.
constexpr int PARANOIA_BLOCK_SECTORS = 150;
constexpr unsigned MMC_TIMEOUT_MS = 0;  // libcdio's default
constexpr uint8_t MODE_SENSE_10 = 0x5A, MODE_SELECT_10 = 0x55, SEEK_10 = 0x2B;
constexpr uint8_t CAPABILITIES_PAGE = 0x2A, LOCK_STATE = 0x02;
constexpr uint8_t AUDIO_PAGE = 0x0E, CHANGEABLE_VALUES = 0x40, PAGE_FORMAT = 0x10;
constexpr size_t MODE_HEADER = 8, AUDIO_PAGE_BYTES = 16, FIRST_PORT = 8;

CdioResult fromErrno(int e)
{
    switch (e) {
    case 0: return CdioResult::Ok;
    case ENOMEDIUM: return CdioResult::NoMedium;
    case ENOSYS:
    case ENOTTY:
    case EOPNOTSUPP: return CdioResult::Unsupported;
    case EBUSY: return CdioResult::Busy;
    case EPERM:
    case EACCES: return CdioResult::NotPermitted;
    default: return CdioResult::Io;
    }
}

CdioResult fromDriver(driver_return_code_t rc, int savedErrno)
{
    switch (rc) {
    case DRIVER_OP_SUCCESS: return CdioResult::Ok;
    case DRIVER_OP_UNSUPPORTED: return CdioResult::Unsupported;
    case DRIVER_OP_NOT_PERMITTED: return CdioResult::NotPermitted;
    case DRIVER_OP_UNINIT: return CdioResult::NoHandle;
    default: break;
    }
    CdioResult r = fromErrno(savedErrno);
    return r == CdioResult::Ok ? CdioResult::Io : r;
}

CdioResult ioctlResult(int rc) { return rc < 0 ? fromErrno(errno) : CdioResult::Ok; }

std::string trimmed(const char* text)
{
    std::string s = text ? text : "";
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
}

// What paranoia said while it read, on the reading thread: its callback
// takes no argument of ours. Positions are 16-bit words from the disc's
// start.
thread_local bool readFailed = false;
thread_local std::vector<int32_t> skippedSectors;

void noteParanoiaEvent(long at, paranoia_cb_mode_t event)
{
    if (event == PARANOIA_CB_READERR) readFailed = true;
    if (event == PARANOIA_CB_SKIP && readFailed) skippedSectors.push_back(int32_t(at / CD_FRAMEWORDS));
}

void putLength(mmc_cdb_t& cdb, size_t length)
{
    cdb.field[7] = uint8_t(length >> 8);
    cdb.field[8] = uint8_t(length);
}

}  // namespace

LibcdioDevice::LibcdioDevice(std::string path) : path_(std::move(path))
{
    // No blocking: the tray may be open, and a drive held by another
    // program must not hang the player.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) openErrno_ = errno;
}

LibcdioDevice::~LibcdioDevice()
{
    std::lock_guard lock(mutex_);
    closeLocked();
    if (fd_ >= 0) {
        door_guard::release(fd_);
        ::close(fd_);
    }
}

CdioResult LibcdioDevice::open()
{
    std::lock_guard lock(mutex_);
    return openLocked();
}

CdioResult LibcdioDevice::openLocked()
{
    closeLocked();
    if (fd_ < 0) return fromErrno(openErrno_);
    // Read-write reaches the commands the kernel counts as writing (mode
    // select, set speed); read-only is enough for playing.
    cdio_ = cdio_open_am(path_.c_str(), DRIVER_LINUX, "MMC_RDWR");
    if (!cdio_) cdio_ = cdio_open(path_.c_str(), DRIVER_LINUX);
    handleOpen_ = cdio_ != nullptr;
    return cdio_ ? CdioResult::Ok : CdioResult::Io;
}

void LibcdioDevice::closeLocked()
{
    if (paranoia_) cdio_paranoia_free(paranoia_);
    if (cdda_) cdio_cddap_close_no_free_cdio(cdda_);
    paranoia_ = nullptr;
    cdda_ = nullptr;
    paranoiaFailed_ = false;
    nextLsn_ = -1;
    skipped_.clear();
    if (cdio_) cdio_destroy(cdio_);
    cdio_ = nullptr;
    handleOpen_ = false;
}

bool LibcdioDevice::isOpen() const { return handleOpen_; }

TrayState LibcdioDevice::trayState()
{
    // Our own descriptor, not libcdio's handle: no lock, so the tray is
    // answered while a read that takes seconds holds the handle.
    if (fd_ < 0) return TrayState::Unknown;
    switch (ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT)) {
    case CDS_DISC_OK: return TrayState::DiscOk;
    case CDS_NO_DISC: return TrayState::NoDisc;
    case CDS_TRAY_OPEN: return TrayState::TrayOpen;
    case CDS_DRIVE_NOT_READY: return TrayState::NotReady;
    default: return TrayState::Unknown;
    }
}

CdioResult LibcdioDevice::readToc(CdioToc& toc)
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    track_t first = cdio_get_first_track_num(cdio_);
    track_t last = cdio_get_last_track_num(cdio_);
    if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK || first > last) return CdioResult::NoMedium;
    toc = CdioToc{};
    toc.firstTrack = first;
    toc.lastTrack = last;
    for (track_t t = first; t <= last; ++t) {
        lsn_t lsn = cdio_get_track_lsn(cdio_, t);
        if (lsn == CDIO_INVALID_LSN) return CdioResult::Io;
        // libcdio does not hand out the CONTROL nibble: it is put together
        // again from the flags it was split into.
        uint8_t control = 0;
        if (cdio_get_track_format(cdio_, t) != TRACK_FORMAT_AUDIO) control |= 4;
        if (cdio_get_track_copy_permit(cdio_, t) == CDIO_TRACK_FLAG_TRUE) control |= 2;
        if (cdio_get_track_preemphasis(cdio_, t) == CDIO_TRACK_FLAG_TRUE) control |= 1;
        if (cdio_get_track_channels(cdio_, t) == 4) control |= 8;
        toc.tracks.push_back({t, lsn, control});
    }
    lsn_t leadOut = cdio_get_track_lsn(cdio_, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN) return CdioResult::Io;
    toc.leadOutLsn = leadOut;
    return CdioResult::Ok;
}

std::string LibcdioDevice::catalogue()
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return "";
    char* mcn = cdio_get_mcn(cdio_);
    std::string digits = mcn ? mcn : "";
    std::free(mcn);
    if (digits.size() != 13 || digits.find_first_not_of("0123456789") != std::string::npos) return "";
    // A disc without one gives thirteen zeros.
    if (digits == std::string(13, '0')) return "";
    return digits;
}

DiscText LibcdioDevice::cdText()
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return {};
    // Read once per handle, and the handle is new for every disc. libcdio
    // gives the texts in UTF-8, whatever character set the disc used.
    cdtext_t* cdtext = cdio_get_cdtext(cdio_);
    if (!cdtext) return {};
    cdtext_set_language_index(cdtext, 0);
    auto field = [&](cdtext_field_t f, track_t t) {
        const char* value = cdtext_get_const(cdtext, f, t);
        return std::string(value ? value : "");
    };
    DiscText text;
    text.title = field(CDTEXT_FIELD_TITLE, 0);
    text.performer = field(CDTEXT_FIELD_PERFORMER, 0);
    text.songwriter = field(CDTEXT_FIELD_SONGWRITER, 0);
    track_t first = cdio_get_first_track_num(cdio_);
    track_t last = cdio_get_last_track_num(cdio_);
    if (first != CDIO_INVALID_TRACK && last != CDIO_INVALID_TRACK)
        for (track_t t = first; t <= last; ++t)
            text.tracks.push_back(
                {t, field(CDTEXT_FIELD_TITLE, t), field(CDTEXT_FIELD_PERFORMER, t), field(CDTEXT_FIELD_SONGWRITER, t)});
    return text.hasText() ? text : DiscText{};
}

std::optional<CdioHardware> LibcdioDevice::hardware()
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return std::nullopt;
    cdio_hwinfo_t hw{};
    if (!cdio_get_hwinfo(cdio_, &hw)) return std::nullopt;
    return CdioHardware{trimmed(hw.psz_vendor), trimmed(hw.psz_model), trimmed(hw.psz_revision)};
}

int LibcdioDevice::mediaChanged()
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return -1;
    return cdio_get_media_changed(cdio_);
}

CdioResult LibcdioDevice::lockDoor(bool lock)
{
    std::lock_guard guard(mutex_);
    if (fd_ < 0) return fromErrno(openErrno_);
    int rc = ioctl(fd_, CDROM_LOCKDOOR, lock ? 1 : 0);
    if (rc < 0 && errno == EBUSY && !lock && cdio_) {
        // The kernel unlocks only for its one opener: let go of libcdio's
        // handle for a moment.
        closeLocked();
        rc = ioctl(fd_, CDROM_LOCKDOOR, 0);
        int saved = errno;
        openLocked();
        errno = saved;
    }
    CdioResult r = ioctlResult(rc);
    if (r == CdioResult::Ok) {
        if (lock)
            door_guard::noteLocked(fd_);
        else
            door_guard::noteUnlocked(fd_);
    }
    return r;
}

std::optional<bool> LibcdioDevice::doorLocked()
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return std::nullopt;
    constexpr size_t LENGTH = 64;
    uint8_t buf[LENGTH] = {};
    mmc_cdb_t cdb{};
    cdb.field[0] = MODE_SENSE_10;
    cdb.field[2] = CAPABILITIES_PAGE;
    putLength(cdb, LENGTH);
    if (mmc_run_cmd(cdio_, MMC_TIMEOUT_MS, &cdb, SCSI_MMC_DATA_READ, LENGTH, buf) != DRIVER_OP_SUCCESS)
        return std::nullopt;
    size_t page = MODE_HEADER + (size_t(buf[6]) << 8 | buf[7]);
    if (page + 7 >= LENGTH || (buf[page] & 0x3F) != CAPABILITIES_PAGE) return std::nullopt;
    return (buf[page + 6] & LOCK_STATE) != 0;
}

CdioResult LibcdioDevice::eject()
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return fromErrno(openErrno_);
    // The kernel ejects for its one opener only, and libcdio's eject would
    // destroy the handle anyway: it goes first.
    closeLocked();
    int rc = ioctl(fd_, CDROMEJECT, 0);
    int saved = errno;
    if (rc < 0) {
        openLocked();
        return fromErrno(saved);
    }
    door_guard::noteUnlocked(fd_);
    return CdioResult::Ok;
}

CdioResult LibcdioDevice::closeTray()
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return fromErrno(openErrno_);
    return ioctlResult(ioctl(fd_, CDROMCLOSETRAY, 0));
}

CdioResult LibcdioDevice::setSpeed(int times)
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    errno = 0;
    driver_return_code_t rc = cdio_set_speed(cdio_, times);
    return fromDriver(rc, errno);
}

bool LibcdioDevice::startParanoia()
{
    if (paranoia_) return true;
    if (paranoiaFailed_) return false;
    char* messages = nullptr;
    cdda_ = cdio_cddap_identify_cdio(cdio_, CDDA_MESSAGE_LOGIT, &messages);
    if (messages) cdio_cddap_free_messages(messages);
    if (cdda_) {
        cdio_cddap_verbose_set(cdda_, CDDA_MESSAGE_LOGIT, CDDA_MESSAGE_LOGIT);
        // Drives send CD audio little-endian. Left to itself paranoia
        // guesses the order from the music, and on a quiet or odd passage
        // it guesses wrong and swaps every sample.
        cdda_->bigendianp = 0;
        cdda_->b_swap_bytes = true;
        if (cdio_cddap_open(cdda_) == 0) {
            cdda_->bigendianp = 0;
            cdda_->b_swap_bytes = true;
            paranoia_ = cdio_paranoia_init(cdda_);
        }
    }
    if (!paranoia_) {
        if (cdda_) cdio_cddap_close_no_free_cdio(cdda_);
        cdda_ = nullptr;
        paranoiaFailed_ = true;
        return false;
    }
    // Overlapping reads checked against each other, a sector that cannot
    // be read given up on after a few tries.
    cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    cdio_paranoia_cachemodel_size(paranoia_, PARANOIA_BLOCK_SECTORS);
    nextLsn_ = -1;
    return true;
}

CdioResult LibcdioDevice::readAudio(int32_t lsn, uint32_t count, int16_t* samples)
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    auto* out = reinterpret_cast<uint8_t*>(samples);
    if (!startParanoia()) {
        errno = 0;
        driver_return_code_t rc = cdio_read_audio_sectors(cdio_, out, lsn, count);
        return fromDriver(rc, errno);
    }
    CdioResult result = CdioResult::Ok;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t at = lsn + int32_t(i);
        if (at != nextLsn_) {
            // Paranoia put down just before a sector the drive cannot read
            // goes round and round for good, at full speed. So where it
            // would start, the drive is asked first, plainly; near a fault
            // the sectors are read plainly up to it.
            probe_.resize(size_t(PROBE_SECTORS) * SECTOR_BYTES);
            errno = 0;
            if (cdio_read_audio_sectors(cdio_, probe_.data(), at, PROBE_SECTORS) != DRIVER_OP_SUCCESS) {
                for (; i < count; ++i) {
                    errno = 0;
                    driver_return_code_t rc =
                        cdio_read_audio_sectors(cdio_, out + size_t(i) * SECTOR_BYTES, lsn + int32_t(i), 1);
                    if (rc != DRIVER_OP_SUCCESS) {
                        // Past the end of the disc, the probe alone failed.
                        result = fromDriver(rc, errno);
                        break;
                    }
                }
                nextLsn_ = -1;
                break;
            }
            cdio_paranoia_seek(paranoia_, at, SEEK_SET);
            skipped_.clear();
        }
        readFailed = false;
        skippedSectors.clear();
        int16_t* sector = cdio_paranoia_read_limited(paranoia_, noteParanoiaEvent, READ_RETRIES);
        // Allowed to skip, paranoia hands back a sector even when every
        // read of it failed, as silence; it gives up on a sector while it
        // reads ahead of the one asked for. A sector it gave up on is a
        // read fault all the same.
        skipped_.insert(skippedSectors.begin(), skippedSectors.end());
        skipped_.erase(skipped_.begin(), skipped_.lower_bound(at));
        if (!sector || skipped_.count(at)) {
            nextLsn_ = -1;
            result = CdioResult::Io;
            break;
        }
        std::memcpy(out + size_t(i) * SECTOR_BYTES, sector, SECTOR_BYTES);
        nextLsn_ = at + 1;
    }
    // Its messages are kept in memory until taken.
    if (char* m = cdio_cddap_messages(cdda_)) cdio_cddap_free_messages(m);
    if (char* e = cdio_cddap_errors(cdda_)) cdio_cddap_free_messages(e);
    return result;
}

CdioResult LibcdioDevice::playAudio(int32_t startLsn, int32_t endLsn)
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    // libcdio's MSF is BCD; it converts to binary for the kernel.
    msf_t start{}, end{};
    cdio_lsn_to_msf(startLsn, &start);
    cdio_lsn_to_msf(endLsn, &end);
    errno = 0;
    driver_return_code_t rc = cdio_audio_play_msf(cdio_, &start, &end);
    return fromDriver(rc, errno);
}

CdioResult LibcdioDevice::pauseAudio()
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    errno = 0;
    driver_return_code_t rc = cdio_audio_pause(cdio_);
    return fromDriver(rc, errno);
}

CdioResult LibcdioDevice::resumeAudio()
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    errno = 0;
    driver_return_code_t rc = cdio_audio_resume(cdio_);
    return fromDriver(rc, errno);
}

CdioResult LibcdioDevice::stopAudio()
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    errno = 0;
    driver_return_code_t rc = cdio_audio_stop(cdio_);
    return fromDriver(rc, errno);
}

CdioResult LibcdioDevice::seek(int32_t lsn)
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    // The sr driver has no CDROMSEEK: SEEK(10) goes as a packet.
    mmc_cdb_t cdb{};
    cdb.field[0] = SEEK_10;
    for (int i = 0; i < 4; ++i) cdb.field[2 + i] = uint8_t(uint32_t(lsn) >> (24 - 8 * i));
    errno = 0;
    driver_return_code_t rc = mmc_run_cmd(cdio_, MMC_TIMEOUT_MS, &cdb, SCSI_MMC_DATA_NONE, 0, nullptr);
    return fromDriver(rc, errno);
}

CdioResult LibcdioDevice::readSubchannel(CdioSubchannel& report)
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    // The Linux driver leaves some fields alone.
    cdio_subchannel_t q;
    std::memset(&q, 0, sizeof q);
    errno = 0;
    driver_return_code_t rc = cdio_audio_read_subchannel(cdio_, &q);
    if (rc != DRIVER_OP_SUCCESS) return fromDriver(rc, errno);
    report.audioStatus = q.audio_status;
    report.control = q.control;
    report.track = q.track;
    report.index = q.index;
    report.absolute = {q.abs_addr.m, q.abs_addr.s, q.abs_addr.f};
    report.relative = {q.rel_addr.m, q.rel_addr.s, q.rel_addr.f};
    return CdioResult::Ok;
}

// The kernel's volume ioctl leaves each port's channel selection as it
// was: routing takes mode page 0x0E itself, read (its current and its
// changeable values), patched and sent back.
CdioResult LibcdioDevice::setAudioPorts(const CdioAudioPorts& ports)
{
    std::lock_guard lock(mutex_);
    if (!cdio_) return CdioResult::NoHandle;
    constexpr size_t LENGTH = 64;
    auto sense = [&](uint8_t control, uint8_t* buf, size_t& page) {
        std::memset(buf, 0, LENGTH);
        mmc_cdb_t cdb{};
        cdb.field[0] = MODE_SENSE_10;
        cdb.field[2] = uint8_t(control | AUDIO_PAGE);
        putLength(cdb, LENGTH);
        errno = 0;
        driver_return_code_t rc = mmc_run_cmd(cdio_, MMC_TIMEOUT_MS, &cdb, SCSI_MMC_DATA_READ, LENGTH, buf);
        if (rc != DRIVER_OP_SUCCESS) return fromDriver(rc, errno);
        page = MODE_HEADER + (size_t(buf[6]) << 8 | buf[7]);
        if (page + AUDIO_PAGE_BYTES > LENGTH || (buf[page] & 0x3F) != AUDIO_PAGE) return CdioResult::Unsupported;
        return CdioResult::Ok;
    };
    uint8_t current[LENGTH], changeable[LENGTH];
    size_t page = 0, changeablePage = 0;
    if (CdioResult r = sense(0, current, page); r != CdioResult::Ok) return r;
    bool masked = sense(CHANGEABLE_VALUES, changeable, changeablePage) == CdioResult::Ok;
    for (size_t i = 0; i < ports.size(); ++i) {
        for (size_t k = 0; k < 2; ++k) {
            size_t at = FIRST_PORT + 2 * i + k;
            uint8_t want = k == 0 ? ports[i].selection : ports[i].volume;
            uint8_t mask = masked ? changeable[changeablePage + at] : 0xFF;
            current[page + at] = uint8_t((current[page + at] & ~mask) | (want & mask));
        }
    }
    current[0] = current[1] = 0;  // the mode data length is reserved in a select
    current[page] &= 0x3F;        // and so is the page's saveable bit
    size_t length = page + AUDIO_PAGE_BYTES;
    mmc_cdb_t cdb{};
    cdb.field[0] = MODE_SELECT_10;
    cdb.field[1] = PAGE_FORMAT;
    putLength(cdb, length);
    errno = 0;
    driver_return_code_t rc = mmc_run_cmd(cdio_, MMC_TIMEOUT_MS, &cdb, SCSI_MMC_DATA_WRITE, unsigned(length), current);
    return fromDriver(rc, errno);
}

}  // namespace talv
