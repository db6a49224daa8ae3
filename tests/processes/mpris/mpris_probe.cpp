// The MPRIS service on its own, for the end-to-end test: a recording
// player that prints each action the bus asks for and follows it with its
// status and track, the metadata taken from a cue sheet's CD-Text, and the
// terminal platform's wait (without a terminal) serving the bus.
//
//   mpris_probe [--terminal LOG] [SHEET]
//       prints "ready NAME" once it owns its bus name, each action as it
//       comes, "bus gone" when the bus ends (and then exits). Without a
//       session bus it waits a moment and exits, printing nothing. With
//       --terminal it takes the terminal over, writes to LOG instead, prints
//       "key K" for each key and ends on q.
//   mpris_probe --once
//       connects, serves the bus for a moment, and ends with "done".
#include <cstdio>
#include <string>

#include "platform/drives/image/image_loader.h"
#include "platform/drives/image/image_text.h"
#include "platform/mpris/mpris_service.h"
#include "platform/terminal/terminal_platform.h"

using namespace talv;
using namespace talv::mpris;

namespace {

FILE* out = stdout;

void say(const std::string& line)
{
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

class RecordingPlayer : public MediaControls {
public:
    RecordingPlayer(const image::DiscImage* disc, DiscText text) : disc_(disc), text_(std::move(text)) {}

    void attach(MprisService& service)
    {
        service_ = &service;
        publish();
    }

    void playPause() override
    {
        act("playPause", status_ == PlaybackStatus::Playing ? PlaybackStatus::Paused : PlaybackStatus::Playing);
    }
    void play() override { act("play", PlaybackStatus::Playing); }
    void pause() override { act("pause", status_ == PlaybackStatus::Playing ? PlaybackStatus::Paused : status_); }
    void stop() override { act("stop", PlaybackStatus::Stopped); }
    void next() override
    {
        if (disc_ && track_ < disc_->lastTrack()) ++track_;
        act("next", status_);
    }
    void previous() override
    {
        if (disc_ && track_ > disc_->firstTrack()) --track_;
        act("previous", status_);
    }

private:
    void act(const char* name, PlaybackStatus status)
    {
        say(name);
        status_ = status;
        publish();
    }
    void publish()
    {
        if (!service_) return;
        service_->setStatus(status_);
        TrackMetadata m;
        if (const image::ImageTrack* t = disc_ ? disc_->track(track_) : nullptr) {
            m.track = track_;
            m.lengthMicroseconds = uint64_t(t->end - t->start) * 1000000 / 75;
            if (const TrackText* tt = text_.track(track_)) {
                m.title = tt->title;
                m.artist = tt->performer.empty() ? text_.performer : tt->performer;
            }
        }
        service_->setMetadata(m);
    }

    const image::DiscImage* disc_;
    DiscText text_;
    MprisService* service_ = nullptr;
    PlaybackStatus status_ = PlaybackStatus::Stopped;
    int track_ = 1;
};

}  // namespace

int main(int argc, char** argv)
{
    bool terminal = argc > 2 && std::string(argv[1]) == "--terminal";
    if (terminal) {
        out = std::fopen(argv[2], "w");
        if (!out) return 2;
        argv += 2;
        argc -= 2;
    }
    bool once = argc > 1 && std::string(argv[1]) == "--once";
    if (once) --argc, ++argv;
    std::optional<image::DiscImage> disc;
    if (argc > 1) {
        image::ImageResult r = image::loadDiscImage(argv[1]);
        if (!r) {
            std::fprintf(stderr, "%s\n", r.error.text().c_str());
            return 2;
        }
        disc = std::move(r.image);
    }
    TerminalPlatform platform;
    if (terminal) platform.startTerminal();
    RecordingPlayer player(disc ? &*disc : nullptr, disc ? image::discText(*disc) : DiscText{});
    std::unique_ptr<MprisService> service = MprisService::connect(player);
    if (!service) {
        platform.waitForKey(platform.clock().now() + 0.2);
        return 0;
    }
    player.attach(*service);
    service->setPositionSource([] { return int64_t(12'500'000); });
    platform.addWakeSource(*service);
    if (once) {
        platform.sleepUntil(platform.clock().now() + 0.2);
        platform.removeWakeSource(*service);
        service.reset();
        say("done");
        return 0;
    }
    bool announced = false;
    for (;;) {
        platform.waitForKey(Platform::FOREVER);
        if (!announced && service->ownsName()) {
            say("ready " + service->name());
            announced = true;
        }
        if (!service->connected()) {
            say("bus gone");
            return 0;
        }
        while (platform.keyPending()) {
            KeyCommand key = platform.readKey();
            say("key " + key);
            if (key == "q") return 0;
        }
    }
}
