#pragma once
// A disc image in a drive of the rig's player, played into a fake sound
// device on the rig's clock. The rig's time then passes through the
// device, in steps short enough that it never runs dry, and the audio
// threads answer after each step, so a run repeats exactly.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/audio/fake_sink.h"
#include "platform/drives/image/image_loader.h"
#include "platform/drives/image_drive.h"
#include "rig/rig.h"

class RigImageDrive {
public:
    static constexpr double STEP = 0.005;

    // The image of `sheet` at `letter` (3 = D:); throws when it does not load.
    RigImageDrive(Rig& rig, const std::string& sheet, int letter = 3) : rig_(rig), sink_(rig.platform.clock())
    {
        talv::image::ImageResult r = talv::image::loadDiscImage(sheet);
        if (!r) throw std::runtime_error(r.error.text());
        sink_.open();
        drive_ = std::make_unique<talv::ImageDrive>(sheet, std::move(r.image), sink_);
        rig.platform.machine().attachDrive(letter, *drive_);
        rig.platform.passTime = [this](double seconds) { pass(seconds); };
        rig.platform.soundTone = [this](int hertz, int ticks) {
            drive_->transport().playTone(hertz, ticks * 1000 / VirtualPlatform::SPEAKER_TICKS_PER_SECOND);
        };
    }
    // The player calls the drive from its thread: it must have ended first.
    ~RigImageDrive()
    {
        if (!rig_.ended()) {
            rig_.type(rig_.now(), "Q");
            rig_.runToEnd(60);
        }
        rig_.platform.passTime = nullptr;
        rig_.platform.soundTone = nullptr;
    }
    RigImageDrive(const RigImageDrive&) = delete;
    RigImageDrive& operator=(const RigImageDrive&) = delete;

    talv::ImageDrive& drive() { return *drive_; }
    talv::FakeSink& sink() { return sink_; }

private:
    void pass(double seconds)
    {
        talv::VirtualClock& clock = rig_.platform.virtualClock();
        double end = clock.now() + seconds;
        drive_->transport().waitUntilSettled();
        while (clock.now() < end - 1e-12) {
            sink_.moveClock([&] { clock.set(std::min(end, clock.now() + STEP)); });
            drive_->transport().waitUntilSettled();
        }
    }

    Rig& rig_;
    talv::FakeSink sink_;
    std::unique_ptr<talv::ImageDrive> drive_;
};
