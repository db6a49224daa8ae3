#pragma once
// How a drive that plays through an audio transport tells of a play the
// transport ended early: a read fault, or a sound device that failed, is
// told once, as the error of the next request about the disc; a disc that
// went away is the drive's own business (it answers not ready). A sound
// device lost is told at once, with an error of its own: the play holds
// until the device is back.
#include <optional>

#include "platform/audio/audio_transport.h"
#include "platform/dos/drive_interface.h"

namespace talv {

class PlayFaultReport {
public:
    // Takes note of the transport's fault, once per play; true when the
    // source said the disc went away. A read fault found by the read-ahead
    // is told once the play has got there (`stillPlaying` false), so the
    // error comes when the music stops, not seconds before.
    // `play` is the play that ended so.
    bool note(const std::optional<PlayFault>& fault, bool stillPlaying, PlayRange play)
    {
        if (noted_ || !fault) return false;
        if (stillPlaying && fault->source != SourceResult::NotReady && !fault->soundLost) return false;
        noted_ = true;
        if (fault->source == SourceResult::NotReady) return true;
        bool readFault = fault->source == SourceResult::ReadFault;
        pending_ = readFault         ? protocol::DriverError::ReadFault
                   : fault->soundLost ? protocol::DriverError::SoundLost
                                      : protocol::DriverError::GeneralFailure;
        if (readFault) failedPlay_ = play;
        return false;
    }
    // The same play again on the same disc fails the same way: it is
    // refused with the read fault rather than heard up to the fault again
    // and again (a player plays an idle disc by itself).
    bool replaysFailure(uint32_t start, uint32_t end) const
    {
        return failedPlay_ && failedPlay_->start == start && failedPlay_->end == end;
    }
    void forgetFailedPlay() { failedPlay_.reset(); }
    // A new play: what the last one left is forgotten, and it may fail anew.
    void newPlay()
    {
        noted_ = false;
        pending_.reset();
    }
    // A new disc: an error kept for the old one is not told, and its plays
    // may fail anew.
    void forget()
    {
        pending_.reset();
        failedPlay_.reset();
    }
    // The error kept for the next request about the disc. What the driver
    // knows of the drive itself (its status, a media change, its bytes) is
    // always told.
    Refusal take(const RequestKind& request)
    {
        bool aboutTheDrive = request.is(protocol::IoctlInput::DeviceStatus) ||
                             request.is(protocol::IoctlInput::MediaChanged) ||
                             request.is(protocol::IoctlInput::DriveBytes);
        if (!pending_ || aboutTheDrive) return std::nullopt;
        Refusal e = pending_;
        pending_.reset();
        return e;
    }

private:
    bool noted_ = false;
    std::optional<protocol::DriverError> pending_;
    std::optional<PlayRange> failedPlay_;
};

} // namespace talv
