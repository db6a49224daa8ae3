#pragma once
// The player on the session bus as an MPRIS media player: it owns
// org.mpris.MediaPlayer2.talv and serves the MediaPlayer2 and
// MediaPlayer2.Player interfaces over sd-bus. It has no thread of its own:
// the player's wait sleeps on its descriptor, as a WakeSource, and serves
// it when the bus has something for it or its time has come.
#include <functional>
#include <memory>
#include <string>

#include "platform/mpris/media_controls.h"
#include "platform/wake_source.h"

struct sd_bus;
struct sd_bus_slot;

namespace talv::mpris {

constexpr const char* BUS_NAME = "org.mpris.MediaPlayer2.talv";

class MprisService : public WakeSource {
public:
    // Connected to the session bus and asking for the name (or, while
    // another player holds it, the name of this instance beside it); null,
    // without a word, when there is no session bus to connect to. The
    // controls must outlive the service.
    static std::unique_ptr<MprisService> connect(MediaControls& controls, const std::string& name = BUS_NAME);
    ~MprisService() override;
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // What the bus is told; a change is signalled to its listeners.
    void setStatus(PlaybackStatus status);
    void setMetadata(const TrackMetadata& metadata);
    void setVolume(double volume);  // 0 to 1
    // Where the play is in the track, asked when a listener asks (MPRIS
    // signals no change of position); 0 without one.
    void setPositionSource(std::function<int64_t()> microseconds) { position_ = std::move(microseconds); }
    // What a listener's setting of Volume asks for (0 to 1); without one
    // the setting is ignored.
    void setVolumeControl(std::function<void(double)> control) { volumeControl_ = std::move(control); }

    // The name it asked for, and whether the bus gave it yet.
    const std::string& name() const { return name_; }
    bool ownsName() const { return ownsName_; }
    // False once the bus went away: the service then sleeps for good.
    bool connected() const { return bus_ != nullptr; }

    // Handles everything the bus has for it, without waiting.
    void process();

    // WakeSource.
    int descriptor() const override;
    short events() const override;
    int timeoutMilliseconds() const override;
    void serve() override { process(); }

    // The bus's entry points into the service, for its tables.
    struct Handlers;

private:
    MprisService(sd_bus* bus, MediaControls& controls);
    bool start(const std::string& name);
    void requestName(const std::string& name);
    void changed(const char* property);
    void disconnect();

    sd_bus* bus_ = nullptr;
    sd_bus_slot* rootSlot_ = nullptr;
    sd_bus_slot* playerSlot_ = nullptr;
    sd_bus_slot* nameSlot_ = nullptr;
    MediaControls& controls_;
    std::string name_;
    std::string wantedName_;
    bool ownsName_ = false;
    PlaybackStatus status_ = PlaybackStatus::Stopped;
    TrackMetadata metadata_;
    double volume_ = 1.0;
    std::function<int64_t()> position_;
    std::function<void(double)> volumeControl_;
};

}  // namespace talv::mpris
