#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_sink.h"
#include "platform/audio/audio_transport.h"
#include "platform/drives/play_fault_report.h"
#include "platform/drives/transport_channels.h"
#include "platform/clock.h"
#include "platform/dos/drive_interface.h"
#include "platform/drives/cdio/cdio_device.h"
#include "platform/drives/cdio/paranoia_sector_source.h"

namespace talv {

enum class CdPlayMode {
    Digital,  // the sectors are read and played into a sound output
    Analog,   // the drive plays through its own audio output
};

struct CdDriveConfig {
    CdPlayMode mode = CdPlayMode::Digital;
    uint32_t capabilities = TYPICAL_CAPABILITIES;
    size_t driveByteCount = 52;
    // Five seconds ahead: paranoia reads a sector again when it doubts it,
    // and a drive that spins up again takes a second or two. Two seconds
    // at a time, one block of paranoia's, so the reader and the drive wake
    // every other second; at four times the speed that takes half a
    // second, well within the three seconds still ahead then.
    AudioTransportConfig transport{.readAheadFrames = 375, .readChunkFrames = 150, .firstReadFrames = 38};
    // Slow is quiet, and four times still leaves room for re-reads.
    int readSpeed = 4;
    // How long the drive's answers about the tray and the sub-channel are
    // taken as still true: the player asks on every pass of its loop.
    double answerLifetime = 0.2;
    // The same while a digital play reads the disc: a disc taken out is
    // noticed within this, not once the read-ahead has been heard.
    double playingTrayLifetime = 0.5;
};

// A CD drive of the machine behind a CdioDevice. Digitally, its head is an
// audio transport over the sectors read; in analog play the drive plays
// by itself and its head is the sub-channel. The table of contents, the
// catalogue number, the door, the lock, the tray and the drive's name come
// from the drive.
class CdDrive : public DriveInterface {
public:
    // `sink` (open, outliving the drive) is needed for digital play only.
    CdDrive(CdioDevice& device, const Clock& clock, AudioSink* sink, CdDriveConfig config = {});
    ~CdDrive() override;

    const std::string& path() const { return device_.path(); }
    // The transport of a digital drive, else null.
    AudioTransport* transport() { return transport_.get(); }

    // DriveInterface.
    Refusal admit(const RequestKind& request) override;
    bool reachable() const override { return true; }
    Refusal ready() const override;
    uint32_t capabilities() const override { return config_.capabilities; }
    std::string driveBytes() const override { return driveBytes_; }
    bool doorOpen() const override;
    bool locked() const override { return locked_; }
    bool discPresent() const override;
    MediaChange mediaChanged() override;
    Refusal setLocked(bool locked) override;
    Refusal eject() override;
    Refusal closeTray() override;
    Refusal reset() override;
    DiscSummary discSummary() const override;
    TocEntry track(int number) const override;
    Refusal play(uint32_t from, uint32_t frames) override;
    Refusal seek(uint32_t frame) override;
    Refusal pause() override;
    Refusal resume() override;
    Refusal stop() override;
    bool playing() const override;
    bool paused() const override;
    uint32_t headFrame() const override;
    PlayRange lastPlay() const override { return {lastPlayStart_, playEnd()}; }
    QReport qReport() override;
    ChannelSettings channels() const override { return channels_; }
    void setChannels(const ChannelSettings& settings) override;
    DiscText discText() const override;

private:
    enum class AnalogState { Idle, Playing, Paused };

    bool digital() const { return transport_ != nullptr; }
    // Opens the handle when an eject took it; false when it cannot be had.
    bool ensureOpen() const;
    // The tray as the drive last said, asked again once the answer is old.
    TrayState tray() const;
    void forgetTray() const { trayReadAt_.reset(); }
    // Reads the table of contents of the disc now in the drive.
    bool loadDisc() const;
    void dropDisc() const;
    void noteFault();
    uint32_t playEnd() const;

    // Analog play.
    void refreshSubchannel(bool now) const;
    uint32_t analogHead() const;
    QReport positionReport(uint32_t frame) const;

    CdioDevice& device_;
    const Clock& clock_;
    CdDriveConfig config_;
    std::string driveBytes_;
    mutable ParanoiaSectorSource source_;
    std::unique_ptr<AudioTransport> transport_;

    // What the drive said and when: the player's questions are const.
    mutable TrayState tray_ = TrayState::Unknown;
    mutable std::optional<double> trayReadAt_;
    mutable std::optional<CdioToc> toc_;
    mutable std::optional<CdioToc> lastToc_;  // the disc before, for the fingerprint
    mutable std::string catalogue_;
    mutable DiscText text_;
    mutable bool changePending_ = false;
    mutable bool discLeft_ = false;  // the tray was seen without a disc to read

    bool locked_ = false;
    mutable PlayFaultReport faultReport_;  // forgotten when a disc is read
    uint32_t lastPlayStart_ = 0;
    ChannelSettings channels_ = STRAIGHT_CHANNELS;

    // Analog: the play asked for and the last sub-channel report.
    mutable AnalogState analog_ = AnalogState::Idle;
    mutable uint32_t analogEnd_ = 0;
    mutable uint32_t analogHead_ = 0;  // the head while not playing, or at the last report
    mutable std::optional<double> subchannelReadAt_;
    mutable std::optional<CdioSubchannel> subchannel_;
};

}  // namespace talv
