// A player on a disc image, heard end to end: keys on the rig's keyboard,
// requests through the redirector to the image drive, samples out of a
// fake sound device.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "platform/drives/image_drive_support.h"
#include "rig/image_drive_rig.h"
#include "rig/rig.h"

using namespace talv;

namespace {

// Three tracks of six seconds; file frame k holds left = k, right = the
// sample's place in the frame.
constexpr uint32_t TRACK_FRAMES = 450;

class ImageDrivePlayer : public ::testing::Test {
protected:
    ImageDrivePlayer()
        : sheet(image_drive_test::writePatternImage(dir, {TRACK_FRAMES, TRACK_FRAMES, TRACK_FRAMES})), image(rig, sheet)
    {
        rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60);
    }

    // Presses a key and runs until the player has sent a request of this
    // kind for it.
    void press(const std::string& key, protocol::Command command)
    {
        size_t before = rig.requests(command).size();
        rig.type(rig.now(), key);
        ASSERT_TRUE(rig.runUntil([&] { return rig.requests(command).size() > before; }, 5)) << key;
    }

    std::vector<FakeSink::HeardFrame> heardSince(size_t from)
    {
        std::vector<FakeSink::HeardFrame> all = image.sink().heard();
        return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
    }

    image_test::TempDir dir;
    std::string sheet;
    Rig rig;
    RigImageDrive image;
};

// Where the samples stop being the file's, one after another from
// `firstSample` on, or "".
std::string continuity(const std::vector<FakeSink::HeardFrame>& heard, uint64_t firstSample)
{
    for (size_t i = 0; i < heard.size(); ++i) {
        uint64_t s = firstSample + i;
        if (uint16_t(heard[i].left) != s / SAMPLES_PER_FRAME || uint16_t(heard[i].right) != s % SAMPLES_PER_FRAME)
            return "sample " + std::to_string(i) + " is frame " + std::to_string(uint16_t(heard[i].left)) + " place " +
                   std::to_string(uint16_t(heard[i].right)) + ", not sample " + std::to_string(s);
    }
    return "";
}

TEST_F(ImageDrivePlayer, PlayPauseAndReleaseAreHeardWithoutALostOrRepeatedFrame)
{
    press("P", protocol::Command::PlayAudio);
    // The play request has been served: everything heard from here on is
    // the play from track 1.
    size_t mark = image.sink().heard().size();
    rig.runFor(2.01);
    // The pause stops the drive where the player read the head; the
    // release plays again from that frame.
    press(" ", protocol::Command::StopAudio);
    size_t paused = image.sink().heard().size() - mark;
    rig.runFor(1.5);
    press(" ", protocol::Command::PlayAudio);
    rig.runFor(2);

    std::vector<FakeSink::HeardFrame> heard = heardSince(mark);
    ASSERT_GT(paused, size_t(1.9 * AUDIO_RATE));
    ASSERT_LT(paused, size_t(2.1 * AUDIO_RATE));
    // Up to the pause, the file's samples from its first on; the sound
    // stopped at once.
    std::vector<FakeSink::HeardFrame> before(heard.begin(), heard.begin() + std::ptrdiff_t(paused));
    EXPECT_EQ(continuity(before, 0), "");
    // After it, the file from the sample after the last one heard, though
    // the release asks for the frame the head was on: no sample lost, and
    // none heard twice.
    std::vector<FakeSink::HeardFrame> after(heard.begin() + std::ptrdiff_t(paused), heard.end());
    EXPECT_EQ(continuity(after, paused), "");
    EXPECT_GT(after.size(), size_t(1.9 * AUDIO_RATE));
    // One gap, the pause's.
    std::vector<double> gaps;
    for (size_t i = 1; i < heard.size(); ++i)
        if (heard[i].time - heard[i - 1].time > 1.5 / AUDIO_RATE) gaps.push_back(heard[i].time - heard[i - 1].time);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_NEAR(gaps[0], 1.5, 0.05);

    // The head the player reads is the frame being heard.
    uint64_t samplesHeard =
        uint64_t(uint16_t(heard.back().left)) * SAMPLES_PER_FRAME + uint16_t(heard.back().right) + 1;
    EXPECT_EQ(image.drive().headFrame(), HSG_OFFSET + samplesHeard / SAMPLES_PER_FRAME);
}

// The player plays the disc to a little before its lead-out; the image
// drive plays on to it, so the disc's last sample is heard.
TEST_F(ImageDrivePlayer, TheWholeDiscIsHeardToItsLastSample)
{
    press("P", protocol::Command::PlayAudio);
    size_t mark = image.sink().heard().size();
    const size_t before = rig.requests(protocol::Command::PlayAudio).size();
    // To the end of the disc, and until the player plays it again.
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(protocol::Command::PlayAudio).size() > before; }, 30));
    std::vector<FakeSink::HeardFrame> heard = heardSince(mark);
    const uint32_t last = 3 * TRACK_FRAMES - 1;
    auto end = std::find_if(heard.begin(), heard.end(), [&](const FakeSink::HeardFrame& f) {
        return uint16_t(f.left) == last && uint16_t(f.right) == SAMPLES_PER_FRAME - 1;
    });
    EXPECT_NE(end, heard.end()) << "the last sample of the disc was not heard";
    EXPECT_EQ(continuity({heard.begin(), end + (end == heard.end() ? 0 : 1)}, 0), "");
}

TEST_F(ImageDrivePlayer, TheChannelKeyChangesWhatIsHeardAsTheModeSays)
{
    press("P", protocol::Command::PlayAudio);
    rig.runFor(1);
    // Each mode's routing, heard once the sound output's buffer has played
    // out after the key.
    struct Case {
        const char* mode;
        int left;  // 0: silence, 1: the left input, 2: the right input
        int right;
    };
    const Case cases[] = {
        {"left only", 1, 0},     {"left on both", 1, 1}, {"right only", 0, 2},
        {"right on both", 2, 2}, {"swapped", 2, 1},      {"stereo", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        press("L", protocol::Command::IoctlOutput);
        rig.runFor(0.2);
        size_t mark = image.sink().heard().size();
        rig.runFor(0.5);
        std::vector<FakeSink::HeardFrame> heard = heardSince(mark);
        ASSERT_GT(heard.size(), size_t(0.4 * AUDIO_RATE));
        auto expected = [](int input, const FakeSink::HeardFrame& source) -> int16_t {
            return input == 0 ? 0 : input == 1 ? source.left : source.right;
        };
        // What the pattern holds at each heard sample: its frame on the
        // left, its place on the right.
        int wrong = 0;
        uint16_t frame = 0, place = 0;
        for (const FakeSink::HeardFrame& h : heard) {
            // Recover the source sample from whichever output carries which input.
            if (c.left == 1) frame = uint16_t(h.left);
            if (c.right == 1) frame = uint16_t(h.right);
            if (c.left == 2) place = uint16_t(h.left);
            if (c.right == 2) place = uint16_t(h.right);
            FakeSink::HeardFrame source{0, int16_t(frame), int16_t(place)};
            if (h.left != expected(c.left, source) || h.right != expected(c.right, source)) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        // An output that takes an input carries the pattern, not silence.
        size_t leftSounding = 0, rightSounding = 0;
        for (const FakeSink::HeardFrame& h : heard) {
            leftSounding += h.left != 0;
            rightSounding += h.right != 0;
        }
        EXPECT_EQ(leftSounding > heard.size() / 2, c.left != 0);
        EXPECT_EQ(rightSounding > heard.size() / 2, c.right != 0);
    }
}

TEST_F(ImageDrivePlayer, PlaySleepTonesAreHeardWholeThenTheSectionFromItsFirstSample)
{
    press("P", protocol::Command::PlayAudio);
    rig.runFor(1);
    // A section of two seconds in section repeat with play-sleep on.
    rig.type(rig.now(), "B");
    rig.runFor(2);
    rig.type(rig.now(), "F");
    rig.runFor(0.3);
    rig.type(rig.now(), "S");
    rig.runFor(0.3);
    rig.type(rig.now(), "=");
    rig.runFor(0.3);
    ASSERT_EQ(rig.player.state.repeat.repeatMode, RepeatMode::SectionRepeat);
    ASSERT_TRUE(rig.player.sectionReplay.playSleepAvailable);
    const uint32_t beginFrame = PlayPosition::msfToFrames(rig.player.playPosition.sectionMarks.start) - HSG_OFFSET;
    size_t mark = image.sink().heard().size();
    rig.type(rig.now(), "|");
    rig.runFor(6);
    ASSERT_EQ(rig.platform.tones.size(), 3u);
    std::vector<FakeSink::HeardFrame> heard = heardSince(mark);

    // The tones sound alone (the same in both channels, on silence), each
    // for its whole length: the stretches that are not silent, a second
    // apart, up to the first sample of the music.
    size_t music = 0;
    std::vector<std::pair<size_t, size_t>> tones;  // first and last sounding sample
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i].left != heard[i].right) {
            music = i;
            break;
        }
        if (heard[i].left == 0) continue;
        if (tones.empty() || heard[i].time - heard[tones.back().second].time > 0.1)
            tones.push_back({i, i});
        else
            tones.back().second = i;
    }
    ASSERT_GT(music, 0u) << "no section heard";
    const size_t toneFrames = size_t(std::lround(1000 / VirtualPlatform::SPEAKER_TICKS_PER_SECOND * AUDIO_RATE / 1000));
    ASSERT_EQ(tones.size(), 3u);
    for (const auto& [first, last] : tones) {
        SCOPED_TRACE(first);
        // The soft edges start and end at zero.
        EXPECT_GE(last - first + 1, toneFrames - 4);
        EXPECT_LE(last - first + 1, toneFrames);
    }
    // Then the section, from the begin mark's first sample on, nothing mixed in.
    std::vector<FakeSink::HeardFrame> section(heard.begin() + std::ptrdiff_t(music),
                                              heard.begin() + std::ptrdiff_t(std::min(heard.size(), music + AUDIO_RATE)));
    EXPECT_EQ(continuity(section, uint64_t(beginFrame) * SAMPLES_PER_FRAME), "");
}

}  // namespace

// The image's file spoilt while it plays: cut short, cut to nothing, or
// removed. The player says what happened, and does not play the same few
// seconds again and again.
TEST(ImageDriveFileSpoilt, IsReportedAndNotReplayedForEver)
{
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path& file);
        bool discGoes;  // else a read fault
    };
    const Case cases[] = {
        {"cut short in track 2", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 2352 * 600); },
         false},
        {"cut to nothing", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 0); }, false},
        {"removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        image_test::TempDir folder;
        RigImageDrive drive(rig, image_drive_test::writePatternImage(folder, {TRACK_FRAMES, TRACK_FRAMES, TRACK_FRAMES}));
        ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60));
        rig.type(rig.now(), "P");
        ASSERT_TRUE(rig.runUntil([&] { return !rig.playRequests().empty(); }, 5));
        rig.runFor(1);
        c.spoil(folder / "pattern.bin");
        const double spoilt = rig.now();
        bool readFault = false, insertDisc = false;
        size_t playsBy = 0;
        while (rig.now() < spoilt + 60) {
            rig.runFor(0.1);
            if (rig.text(2).find("Read fault: the disc cannot be read at 00:") != std::string::npos) readFault = true;
            if (rig.screenDump().find("INSERT  DISC") != std::string::npos) insertDisc = true;
            if (rig.now() < spoilt + 20) playsBy = rig.playRequests().size();
        }
        EXPECT_EQ(readFault, !c.discGoes);
        EXPECT_EQ(insertDisc, c.discGoes);
        EXPECT_EQ(rig.discReady(), !c.discGoes);
        // Whatever the player tried again, it has stopped trying.
        EXPECT_EQ(rig.playRequests().size(), playsBy) << "plays in the last 40 s";
    }
}

namespace {

// The sound output lost while the image plays: the message line says so
// (not that the disc cannot be read), and the disc stays in the player.
TEST_F(ImageDrivePlayer, ALostSoundDeviceIsToldAsSuch)
{
    press("P", protocol::Command::PlayAudio);
    rig.runFor(1);
    image.sink().failWith(AudioError::Io);
    bool told = false, readFault = false;
    for (double end = rig.now() + 3; rig.now() < end && !told;) {
        rig.runFor(0.05);
        told = rig.text(2).find("Sound device lost: waiting for it to come back") != std::string::npos;
        readFault = readFault || rig.text(2).find("Read fault") != std::string::npos;
    }
    EXPECT_TRUE(told) << rig.screenDump();
    EXPECT_FALSE(readFault);
    EXPECT_TRUE(rig.discReady());
}

}  // namespace
