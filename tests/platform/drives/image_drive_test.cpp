// The image drive's own behaviour, beyond the rules every drive shares: the
// Q sub-channel from the image's indexes and codes, data tracks, the tray
// that takes the disc out and puts it back, and files that fail while they
// play.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/dos/machine.h"
#include "platform/dos/drive_requests.h"
#include "platform/drives/image_drive_support.h"

using namespace talv;
using namespace talv::test;
using image_drive_test::TestImageDrive;

namespace {

uint32_t at(uint32_t m, uint32_t s, uint32_t f) { return msfFrames(m, s, f); }

class ImageDriveTest : public ::testing::Test {
protected:
    // The drive on D: over the sheet written into the folder.
    DriveRequests& use(const std::string& cue, ImageDriveConfig config = {})
    {
        std::string sheet = (dir / "disc.cue").string();
        image_test::writeText(sheet, cue);
        drive = std::make_unique<TestImageDrive>(clock, sheet, config);
        machine = std::make_unique<Machine>(clock);
        machine->attachDrive(LETTER_D, *drive);
        requests = std::make_unique<DriveRequests>(*machine);
        return *requests;
    }

    image_test::TempDir dir;
    VirtualClock clock;
    std::unique_ptr<TestImageDrive> drive;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<DriveRequests> requests;
};

// Two audio tracks (the second with a pregap, a second index, PRE and DCP),
// then a data track. The file holds 10 s: track 1 0-4 s, the pregap 4-5 s,
// track 2 5-8 s with index 2 at 7 s, the data 8-10 s.
const char* INDEXED_DISC = "CATALOG 4006381333931\n"
                           "FILE \"pattern.bin\" BINARY\n"
                           "  TRACK 01 AUDIO\n"
                           "    ISRC USTV10000001\n"
                           "    INDEX 01 00:00:00\n"
                           "  TRACK 02 AUDIO\n"
                           "    FLAGS PRE DCP\n"
                           "    INDEX 00 00:04:00\n"
                           "    INDEX 01 00:05:00\n"
                           "    INDEX 02 00:07:00\n"
                           "  TRACK 03 MODE1/2352\n"
                           "    INDEX 01 00:08:00\n";

// The sheet's CD-Text is the drive's, for the player to ask the machine:
// gone while the tray is open, read afresh with the sheet when it closes.
TEST_F(ImageDriveTest, TheDiscTextIsTheSheetsWhileTheDiscIsIn)
{
    image_test::writePatternBin(dir / "pattern.bin", 0, 750);
    DriveRequests& r = use("TITLE \"Album\"\nPERFORMER Band\nFILE \"pattern.bin\" BINARY\n"
                           "  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
                           "  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n");
    const DiscText want{"Album", "Band", "", {{1, "Intro", "", ""}, {2, "", "", ""}}};
    EXPECT_EQ(machine->discText(LETTER_D), want);
    ASSERT_EQ(r.output(IoctlOutput::Eject), DONE);
    EXPECT_TRUE(machine->discText(LETTER_D).empty());
    image_test::writeText(dir / "disc.cue", "TITLE \"Second\"\nFILE \"pattern.bin\" BINARY\n"
                                            "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    ASSERT_EQ(r.output(IoctlOutput::CloseTray), DONE);
    EXPECT_EQ(machine->discText(LETTER_D), (DiscText{"Second", "", "", {{1, "", "", ""}}}));
}

TEST_F(ImageDriveTest, TheQReportFollowsTheImagesIndexesAndFlags)
{
    image_test::writePatternBin(dir / "pattern.bin", 0, 750);
    DriveRequests& r = use(INDEXED_DISC);
    struct Case {
        uint32_t head;
        const char* q;
    };
    const Case cases[] = {
        {at(0, 3, 10), "01 01 01 00:01:10 00:03:10"}, {at(0, 5, 74), "01 01 01 00:03:74 00:05:74"},
        {at(0, 6, 0), "31 02 00 00:01:00 00:06:00"},  // the pregap counts down
        {at(0, 6, 74), "31 02 00 00:00:01 00:06:74"}, {at(0, 7, 0), "31 02 01 00:00:00 00:07:00"},
        {at(0, 9, 10), "31 02 02 00:02:10 00:09:10"},  // index 2 counts on from index 1
        {at(0, 10, 0), "41 03 01 00:00:00 00:10:00"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(r.seek(c.head), DONE);
        EXPECT_EQ(r.q(), c.q) << c.head;
    }
    ASSERT_EQ(r.input(IoctlInput::AudioTrackInfo, {2}), DONE);
    EXPECT_EQ(r.block(block::TRACK_CONTROL), 0x31);
}

TEST_F(ImageDriveTest, APlayingDiscReportsItsCatalogueAndIsrcNowAndThen)
{
    image_test::writePatternBin(dir / "pattern.bin", 0, 750);
    DriveRequests& r = use(INDEXED_DISC);
    ASSERT_EQ(r.play(at(0, 2, 0), 150), BUSY | DONE);
    std::map<int, std::string> codes;  // ADR → the head frames it was seen at, in phase
    int positions = 0;
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(r.input(IoctlInput::QChannel, {Q_BYTE_1}), BUSY | DONE);
        int adr = r.block(block::Q_CONTROL_ADR) & 0x0F;
        if (adr == protocol::ADR_POSITION)
            ++positions;
        else
            codes[adr] += std::to_string(drive->headFrame() % 100) + " ";
        drive->run(1.0 / 75);
    }
    // Frames 150 to 299 were heard.
    EXPECT_EQ(codes[protocol::ADR_CATALOGUE], "50 50 ");
    EXPECT_EQ(codes[protocol::ADR_ISRC], "75 75 ");
    EXPECT_EQ(positions, 146);
    // Paused, the head stays on its frame and reports where it is.
    drive->run(at(0, 0, 48) / 75.0);
    ASSERT_EQ(r.stop(), DONE);
    EXPECT_EQ(r.q().substr(0, 9), "01 01 01 ");
}

// A play that ends within the player's guard of the lead-out (35 frames)
// plays on to it: the disc's last frame is heard.
TEST_F(ImageDriveTest, APlayEndingJustShortOfTheLeadOutPlaysToIt)
{
    std::string sheet = image_drive_test::writePatternImage(dir, {450});
    DriveRequests& r = use(image_test::readText(sheet));
    const uint32_t leadOut = HSG_OFFSET + 450;
    for (uint32_t shortOf : {35u, 1u, 36u}) {
        SCOPED_TRACE(shortOf);
        ASSERT_EQ(r.play(HSG_OFFSET, leadOut - shortOf - HSG_OFFSET), BUSY | DONE);
        EXPECT_EQ(drive->lastPlay().end, shortOf <= 35 ? leadOut : leadOut - shortOf);
    }
}

TEST_F(ImageDriveTest, APlayThatTouchesTheDataTrackIsRefused)
{
    image_test::writePatternBin(dir / "pattern.bin", 0, 750);
    DriveRequests& r = use(INDEXED_DISC);
    EXPECT_EQ(r.play(at(0, 9, 0), at(0, 1, 0)), BUSY | DONE);  // up to the data's first frame
    EXPECT_EQ(r.play(at(0, 9, 0), at(0, 1, 0) + 1), BUSY | failed(DriverError::GeneralFailure));
    EXPECT_EQ(r.play(at(0, 11, 0), 75), BUSY | failed(DriverError::GeneralFailure));
    EXPECT_EQ(r.play(at(0, 11, 0), 76), BUSY | failed(DriverError::SectorNotFound));  // past the lead-out
    EXPECT_EQ(this->drive->lastPlay().start, at(0, 9, 0));
}

TEST_F(ImageDriveTest, EjectTakesTheDiscOutAndClosingTheTrayPutsItBackOnce)
{
    std::string sheet = image_drive_test::writePatternImage(dir, {150, 150});
    DriveRequests& r = use(image_test::readText(sheet));
    auto mediaByte = [&r] {
        EXPECT_EQ(r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL}), DONE);
        return r.block(block::MEDIA_BYTE);
    };
    ASSERT_EQ(r.play(at(0, 2, 0), 300), BUSY | DONE);
    EXPECT_EQ(r.output(IoctlOutput::LockDoor, {protocol::LOCK}), BUSY | DONE);
    EXPECT_EQ(r.output(IoctlOutput::Eject), BUSY | failed(DriverError::GeneralFailure));
    EXPECT_EQ(r.output(IoctlOutput::LockDoor, {protocol::UNLOCK}), BUSY | DONE);
    EXPECT_EQ(r.output(IoctlOutput::Eject), DONE);
    EXPECT_FALSE(drive->playing());
    EXPECT_EQ(r.input(IoctlInput::AudioDiskInfo), failed(DriverError::NotReady));
    EXPECT_TRUE(r.deviceStatus() & device_status::NO_DISC);
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGE_UNKNOWN);

    EXPECT_EQ(r.output(IoctlOutput::CloseTray), DONE);
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGED);
    EXPECT_EQ(mediaByte(), protocol::MEDIA_NOT_CHANGED);
    EXPECT_EQ(r.input(IoctlInput::AudioDiskInfo), DONE);
    EXPECT_EQ(r.block(block::DISK_LAST_TRACK), 2);
    EXPECT_EQ(r.q(), "01 01 01 00:00:00 00:02:00");

    // A sheet that went away in the meantime leaves the tray empty.
    EXPECT_EQ(r.output(IoctlOutput::Eject), DONE);
    std::filesystem::remove(dir / "disc.cue");
    EXPECT_EQ(r.output(IoctlOutput::CloseTray), DONE);
    EXPECT_EQ(r.input(IoctlInput::AudioDiskInfo), failed(DriverError::NotReady));
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGE_UNKNOWN);
}

TEST_F(ImageDriveTest, AFileThatFailsWhilePlayingGivesTheErrorADriveWouldAndNoCrash)
{
    // Track 1 in one file of ten seconds, track 2 in another; the second
    // is first read once the play gets near it, well after it was spoilt
    // (the drive reads four seconds ahead).
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path& file);
        DriverError error;
        uint32_t stopsAt;  // the first frame that cannot be read
    };
    const Case cases[] = {
        {"vanished", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, DriverError::NotReady,
         at(0, 12, 0)},
        {"truncated", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 2352 * 40); },
         DriverError::ReadFault, at(0, 12, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image_test::writePatternBin(dir / "one.bin", 0, 750);
        image_test::writePatternBin(dir / "two.bin", 750, 150);
        DriveRequests& r = use("FILE one.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                               "FILE two.bin BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
        ASSERT_EQ(r.play(at(0, 2, 0), 900), BUSY | DONE);
        c.spoil(dir / "two.bin");
        drive->run(11.5);
        EXPECT_EQ(r.input(IoctlInput::DeviceStatus), DONE);  // the play ended where the file failed
        EXPECT_EQ(drive->headFrame(), c.stopsAt);
        // The frames before the fault were heard, each once.
        auto heard = drive->fakeSink().heard();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(uint16_t(heard.front().left), 0);
        EXPECT_EQ(heard.size() % image::SAMPLES_PER_FRAME, 0u);
        EXPECT_EQ(heard.size() / image::SAMPLES_PER_FRAME, c.stopsAt - HSG_OFFSET);
        EXPECT_EQ(uint16_t(heard.back().left), c.stopsAt - HSG_OFFSET - 1);

        EXPECT_EQ(r.input(IoctlInput::QChannel, {Q_BYTE_1}), failed(c.error));
        if (c.error == DriverError::ReadFault) {
            // Told once; the disc is still there.
            EXPECT_EQ(r.input(IoctlInput::QChannel, {Q_BYTE_1}), DONE);
            // The same play on the same file fails the same way: refused,
            // not heard up to the fault again. Once the file is whole
            // again, it plays.
            EXPECT_EQ(r.play(at(0, 2, 0), 900), failed(DriverError::ReadFault));
            image_test::writePatternBin(dir / "two.bin", 750, 150);
            EXPECT_EQ(r.play(at(0, 2, 0), 900), BUSY | DONE);
            EXPECT_EQ(r.play(at(0, 2, 0), 75), BUSY | DONE);
        } else {
            EXPECT_TRUE(r.deviceStatus() & device_status::NO_DISC);
            EXPECT_EQ(r.play(at(0, 2, 0), 75), failed(DriverError::NotReady));
        }
    }
}

TEST_F(ImageDriveTest, TheChannelSettingsAreAppliedToTheSamples)
{
    std::string sheet = image_drive_test::writePatternImage(dir, {75});
    DriveRequests& r = use(image_test::readText(sheet));
    // Both outputs take the right input; the left one at half volume.
    ASSERT_EQ(r.output(IoctlOutput::AudioChannels, {1, 128, 1, 255, 2, 0, 3, 0}), DONE);
    ASSERT_EQ(r.play(at(0, 2, 0), 75), BUSY | DONE);
    drive->run(1.1);
    auto heard = drive->fakeSink().heard();
    ASSERT_EQ(heard.size(), 75u * image::SAMPLES_PER_FRAME);
    for (size_t i = 0; i < heard.size(); i += 97) {
        int16_t right = int16_t(i % image::SAMPLES_PER_FRAME);  // the pattern's right channel
        EXPECT_EQ(heard[i].right, right) << i;
        EXPECT_EQ(heard[i].left, right * 128 / 255) << i;
    }
}

}  // namespace
