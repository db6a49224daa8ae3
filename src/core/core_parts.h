/*
 * Bundles references to the platform and the player's subsystems, so that code handed one
 * CoreParts can reach them all. It owns none of them: whoever fills it must keep them alive for as
 * long as it is used. The subsystems are only declared here, so a source that calls one includes
 * that class's own header.
 */
#pragma once

#include "platform/platform.h"

namespace talv {

class AudioChannels;
class BigDigits;
struct Colours;
class Configuration;
class CueAndWalk;
class DiscLoading;
class DiscPoll;
class Display;
class DriveCommands;
class DrivePicture;
class DriveSelection;
class IoctlQueries;
class KeyPanel;
class Keys;
class MessageLine;
class Mscdex;
class Palette;
class PlayControl;
class PlayPosition;
class PlayQueue;
class RepeatModes;
class Screens;
class SectionReplay;
class ShufflePlay;
class SlideCue;
class TableOfContents;
class TrackEntry;

// What the start-up and the main loop with its key commands reach: the
// subsystems of every layer below.
struct CoreParts {
    // References are bound at initialisation and cannot be changed later; positional initialisers
    // follow this order, so a part added here moves those behind it.
    Platform& platform;
    Display& display;
    Colours& colours;
    Keys& keys;
    Mscdex& mscdex;
    IoctlQueries& ioctlQueries;
    DriveCommands& driveCommands;
    TableOfContents& tableOfContents;
    PlayPosition& playPosition;
    BigDigits& bigDigits;
    KeyPanel& keyPanel;
    MessageLine& messageLine;
    Palette& palette;
    Screens& screens;
    DrivePicture& drivePicture;
    Configuration& configuration;
    RepeatModes& repeatModes;
    PlayQueue& playQueue;
    ShufflePlay& shufflePlay;
    SectionReplay& sectionReplay;
    AudioChannels& audioChannels;
    PlayControl& playControl;
    TrackEntry& trackEntry;
    SlideCue& slideCue;
    CueAndWalk& cueAndWalk;
    DiscPoll& discPoll;
    DriveSelection& driveSelection;
    DiscLoading& discLoading;
};

} // namespace talv
