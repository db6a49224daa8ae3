// The desktop's media actions become the player's own keys, and the desktop
// is told what the player shows.
#include "app/media_keys.h"

#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using mpris::PlaybackStatus;
using protocol::code;
using protocol::Command;

namespace {

// The status matters because the space bar both pauses and resumes. Play while playing and Pause
// while paused therefore give an empty string, meaning no key; a space there would do the opposite
// of what was asked. From stopped, Play and PlayPause give P instead.
TEST(MediaKeys, EachActionIsThePlayersKeyForWhatItShows)
{
    const PlaybackStatus stopped = PlaybackStatus::Stopped, playing = PlaybackStatus::Playing,
                         paused = PlaybackStatus::Paused;
    struct Case {
        MediaAction action;
        PlaybackStatus status;
        const char* key;
    } cases[] = {
        {MediaAction::PlayPause, playing, " "}, {MediaAction::PlayPause, paused, " "},
        {MediaAction::PlayPause, stopped, "P"}, {MediaAction::Play, paused, " "},
        {MediaAction::Play, stopped, "P"},      {MediaAction::Play, playing, ""},
        {MediaAction::Pause, playing, " "},     {MediaAction::Pause, paused, ""},
        {MediaAction::Pause, stopped, ""},      {MediaAction::Stop, playing, "_"},
        {MediaAction::Stop, paused, "_"},       {MediaAction::Stop, stopped, ""},
        {MediaAction::Next, playing, "'"},      {MediaAction::Previous, paused, ";"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mediaKey(c.action, c.status), c.key) << int(c.action) << " " << int(c.status);
}

// A volume the desktop asks for is so many volume keys: the louder output
// on the keys' 3-dB scale (255, 181, 128, 90, 64, ... 3, 2, silence) to the
// level nearest the one asked for.
TEST(MediaKeys, AVolumeAskedForIsTheVolumeKeysToTheNearestLevel)
{
    // The sign of keys is the direction, positive for louder. From 255, a wish of 0.6 is 153,
    // which lies 25 from 128 and 28 from 181, so two keys down. From silence, 0.01 is 2.55,
    // nearest to 3: silence to 2 to 3 makes two keys. With 128/64 the count starts at 128, so 0.5
    // needs none. Wishes outside 0 to 1 act as the nearer end.
    struct Case {
        Volumes now;
        double wanted;
        int keys;
    } cases[] = {
        {{255, 255}, 1.0, 0},   {{255, 255}, 0.25, -4}, {{64, 64}, 1.0, 4},     {{255, 255}, 0.6, -2},
        {{255, 255}, 0.0, -15}, {{0, 0}, 0.0, 0},       {{0, 0}, 0.01, 2},      {{128, 64}, 0.5, 0},
        {{128, 64}, 1.0, 2},    {{255, 255}, 7.0, 0},   {{255, 255}, -1.0, -15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(volumeKeysTo(c.now, {255, 255}, c.wanted), c.keys)
            << c.now.left << "/" << c.now.right << " to " << c.wanted;
}

TEST(MediaKeys, TheTracksMetadataComesFromTheTableAndTheDiscsText)
{
    DiscState disc;
    disc.discHasAudio = true;
    disc.lowestTrack = 1;
    disc.highestTrack = 3;
    disc.trackTable[2].lengthSeconds = 245;
    DiscText text;
    text.performer = "The Band";
    // Track 1 is left without an artist so that the disc's performer must stand in; track 2 has
    // its own, which wins.
    text.tracks = {{1, "One", "", ""}, {2, "Two", "A Guest", ""}, {3, "", "", ""}};

    mpris::TrackMetadata two = trackMetadata(2, disc, text);
    EXPECT_EQ(two.track, 2);
    EXPECT_EQ(two.title, "Two");
    EXPECT_EQ(two.artist, "A Guest");
    EXPECT_EQ(two.lengthMicroseconds, 245000000u);
    EXPECT_EQ(trackMetadata(1, disc, text).artist, "The Band");  // the disc's performer
    EXPECT_EQ(trackMetadata(3, disc, DiscText{}).title, "");
    EXPECT_EQ(trackMetadata(3, disc, DiscText{}).track, 3);
    // Track 0 in the result means no metadata. Numbers on either side of the disc's range of 1 to
    // 3 give it, and so does a valid number once the disc has no audio.
    for (int outside : {0, 4, 100, -1}) EXPECT_EQ(trackMetadata(outside, disc, text).track, 0) << outside;
    disc.discHasAudio = false;
    EXPECT_EQ(trackMetadata(2, disc, text).track, 0);
}

// Through the player: each action does what its key does, with the same
// requests.
TEST(MediaKeys, ActionsReachThePlayerAsItsKeys)
{
    Rig rig;
    // The first track lasts almost five minutes, so it cannot run out between the steps and change
    // the status or the request counts by itself.
    VirtualDisc disc = makeDisc({{0, 2, 0}, {5, 0, 0}, {10, 0, 0}}, {15, 0, 0});
    disc.text.title = "Disc";
    disc.text.tracks = {{1, "First", "", ""}, {2, "Second", "", ""}, {3, "Third", "", ""}};
    rig.load(oneDrive(driveWith(disc)));
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.drive().playing(); }, 60));
    rig.runFor(2);
    MediaKeys keys(rig.platform, rig.player);
    EXPECT_EQ(playbackStatus(rig.player.state), PlaybackStatus::Playing);

    // Start-up may have sent stops of its own, so the checks compare with a count taken just
    // before the action.
    const size_t stops = rig.drive().requestsServed(code(Command::StopAudio));
    keys.pause();
    rig.runFor(1);
    EXPECT_EQ(rig.drive().requestsServed(code(Command::StopAudio)), stops + 1);
    EXPECT_FALSE(rig.drive().playing());
    EXPECT_EQ(playbackStatus(rig.player.state), PlaybackStatus::Paused);
    keys.pause();  // paused already: nothing is sent
    rig.runFor(1);
    EXPECT_EQ(rig.drive().requestsServed(code(Command::StopAudio)), stops + 1);

    keys.play();
    rig.runFor(1);
    EXPECT_TRUE(rig.drive().playing());
    EXPECT_EQ(playbackStatus(rig.player.state), PlaybackStatus::Playing);

    const size_t plays = rig.drive().requestsServed(code(Command::PlayAudio));
    keys.next();
    // The key is answered only as simulated time passes, so the test waits for a further play
    // request before it asks the Q channel for the track.
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().requestsServed(code(Command::PlayAudio)) > plays; }, 5));
    rig.runFor(2);
    EXPECT_EQ(rig.player.ioctlQueries.qChannel().track.value(), 2);
    EXPECT_EQ(trackMetadata(2, rig.player.state.disc, rig.platform.machine().discText(3)).title, "Second");
}

} // namespace
