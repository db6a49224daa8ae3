/*
 * Bundles references to the player's parts so that the drive list and disc loading code can be
 * handed them together, with forward declarations sufficing for reference members.
 */
#pragma once

#include "platform/platform.h"

namespace talv {

class AudioChannels;
class BigDigits;
struct Colours;
class Configuration;
class DiscLoading;
class Display;
class DriveCommands;
class DrivePicture;
class DriveSelection;
class IoctlQueries;
class KeyPanel;
class Keys;
class MessageLine;
class Mscdex;
class PlayControl;
class PlayPosition;
class PlayQueue;
class RepeatModes;
class Screens;
class TableOfContents;

// What the drive list and the disc loading work with.
struct DrivesParts {
    // The struct owns nothing: each reference is bound when it is created and cannot be bound
    // anew, so the parts must outlive it.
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
    Screens& screens;
    DrivePicture& drivePicture;
    Configuration& configuration;
    RepeatModes& repeatModes;
    PlayQueue& playQueue;
    AudioChannels& audioChannels;
    PlayControl& playControl;
    DriveSelection& driveSelection;
    DiscLoading& discLoading;
};

} // namespace talv
