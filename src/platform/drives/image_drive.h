#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_sink.h"
#include "platform/audio/audio_transport.h"
#include "platform/dos/drive_interface.h"
#include "platform/drives/image/disc_image.h"
#include "platform/drives/image_sector_source.h"
#include "platform/drives/play_fault_report.h"
#include "platform/drives/transport_channels.h"

namespace talv {

struct ImageDriveConfig {
    // Drive bytes (IOCTL input 5), padded with blanks to the count as a
    // drive of the time pads its model name.
    std::string driveBytes = "TALVERN IMAGE DRIVE";
    size_t driveByteCount = 52;
    uint32_t capabilities = TYPICAL_CAPABILITIES;
    bool doorOpen = false;
    bool locked = false;
    bool mediaChanged = false;  // the first media check reports a change
    AudioTransportConfig transport;
};

// A disc image in a drive: the table of contents, the codes and the Q
// sub-channel come from the image, and the play head is an audio transport
// that plays the image's frames into a sound output, so the head is the
// frame being heard. Opening the tray takes the disc out; closing it reads
// the sheet again, as if the same disc went back in.
class ImageDrive : public DriveInterface {
public:
    // `image` is what was read from `sheetPath` (nothing: the tray is
    // empty). The sink must be open and outlive the drive.
    ImageDrive(std::string sheetPath, std::optional<image::DiscImage> image, AudioSink& sink,
               ImageDriveConfig config = {});

    const std::string& sheetPath() const { return sheetPath_; }
    AudioTransport& transport() { return transport_; }

    // DriveInterface.
    Refusal admit(const RequestKind& request) override;
    bool reachable() const override { return true; }
    Refusal ready() const override;
    uint32_t capabilities() const override { return config_.capabilities; }
    std::string driveBytes() const override;
    bool doorOpen() const override { return doorOpen_; }
    bool locked() const override { return locked_; }
    bool discPresent() const override { return disc_ && !lost(); }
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
    bool playing() const override { return transport_.playing(); }
    bool paused() const override { return transport_.paused(); }
    uint32_t headFrame() const override { return transport_.headFrame(); }
    PlayRange lastPlay() const override { return {lastPlayStart_, transport_.playEnd()}; }
    QReport qReport() override;
    ChannelSettings channels() const override { return channels_; }
    void setChannels(const ChannelSettings& settings) override;
    DiscText discText() const override;

private:
    void insert(std::optional<image::DiscImage> image);
    // Takes note of a play the transport ended early.
    void noteFault();
    // The image's files went away: the disc is gone, and its play with it.
    bool lost() const;
    // The size of each of the image's files now, to tell whether one
    // changed since a play failed on it.
    std::vector<uint64_t> fileSizes() const;

    std::string sheetPath_;
    ImageDriveConfig config_;
    std::optional<image::DiscImage> disc_;
    DiscText text_;  // the sheet's, read with the disc
    ImageSectorSource source_;
    // Asking where the head is measures the sound output, which moves the
    // transport on: the drive's const questions may do that.
    mutable AudioTransport transport_;

    bool doorOpen_;
    bool locked_;
    bool mediaChanged_;
    mutable bool lost_ = false;  // the image's files went away
    // The files as they were when a play failed with a read fault: that
    // play is refused again only while they are so.
    std::vector<uint64_t> failedSizes_;
    PlayFaultReport faultReport_;
    uint32_t lastPlayStart_ = 0;
    ChannelSettings channels_ = STRAIGHT_CHANNELS;
};

}  // namespace talv
