#include "modes/play_queue.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "disc/play_position.h"
#include "disc/table_of_contents.h"
#include "input/keys.h"
#include "modes/repeat_modes.h"
#include "playback/track_entry.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"
#include "screen/message_line.h"

namespace talv {

namespace {
using C = Colours;

constexpr int HEAD_COLUMN = 46;
constexpr int LABEL_COLUMN = 49;
constexpr int MENU_COLUMN = 11;
constexpr const char* MENU_LINE = "ToggleQue  Fill  Clear  Shuffle  Insert  Delete < > StepQue";

bool closesMenu(int16_t code) { return code == 13 || code == 32 || code == 27 || code == 'm' || code == 'M'; }
} // namespace

void PlayQueue::showQueueHead()
{
    Display& d = the.display;
    d.setColour(C::inkAttribute, C::paperAttribute);
    d.placeCursor(HEADER_ROW, HEAD_COLUMN);
    d.printNumberFormatted(head(), 2);
}

void PlayQueue::showQueueLabel()
{
    // Row 2 is the section bar's row too.
    the.messageLine.clearStatusLine();
    if (the.keyPanel.repeatPanel != RepeatPanel::None) the.repeatModes.removeRepeatPanel();
    the.display.setColour(C::inkAttribute, C::paperAttribute);
    the.display.printAt(HEADER_ROW, LABEL_COLUMN, "Que");
    showQueueHead();
}

void PlayQueue::toggleQueueMode()
{
    Display& d = the.display;
    d.setColour(C::inkAttribute, C::paperAttribute);
    d.placeCursor(HEADER_ROW, HEAD_COLUMN);
    if (queue_.queueOn) {
        d.printText(spaces(7));
        queue_.queueOn = false;
        events_.queueModeLeft();
        return;
    }
    showQueueLabel();
    queue_.queueOn = true;
    // Turning the queue on does not play: the next play takes the head.
    the.repeatModes.repeatModeToNormal();
    the.colours.setPositionMarkerColour(C::alertColour);
    the.keyPanel.redrawPositionMarker();
}

void PlayQueue::nextQueueTrack()
{
    PlayPosition& position = the.playPosition;
    const int16_t track = head();
    if (track == 0) {
        // An empty queue plays the disc once, then the queue is off.
        toggleQueueMode();
        position.setTrackRange(1, the.state.disc.highestTrack);
        return;
    }
    the.repeatModes.setRepeatTracks(track, the.repeatModes.repeatFinishTrack);
    stepQueue(+1);
    position.setTrackRange(track, track);
}

void PlayQueue::shuffleQueue()
{
    const int n = queue_.queueLength;
    // Every position draws its partner from the whole queue: n draws, and
    // always a permutation of what was there.
    for (int i = 1; i <= n; ++i) {
        const int j = int(std::floor(the.platform.random() * n)) + 1;
        std::swap(at(i), at(j));
    }
}

void PlayQueue::stepQueue(int direction)
{
    the.keyPanel.clearPlay();
    auto used = queue_.queueTracks.begin() + queue_.queueLength;
    if (direction > 0)
        std::rotate(queue_.queueTracks.begin(), queue_.queueTracks.begin() + 1, used);
    else
        std::rotate(queue_.queueTracks.begin(), used - 1, used);
    showQueueHead();
}

int PlayQueue::askTrackNumber(const char* prompt)
{
    TrackEntry& reader = the.trackEntry;
    the.keyPanel.clearPromptField();
    the.display.printText(prompt);
    // A number above the disc's last audio track is asked for again; an
    // entry ended with Esc counts as typed.
    do {
        reader.readTrackNumber();
    } while (reader.entryValue() > the.state.disc.lastAudioTrack);
    return reader.entryValue();
}

void PlayQueue::insertEntry()
{
    if (queue_.queueLength >= QUEUE_CAPACITY) return;
    const int track = askTrackNumber("Insert Track No:");
    if (track != 0) {
        // The new track plays next; the old head goes to the tail.
        if (head() == 0) {
            queue_.queueTracks[0] = int16_t(track);
        } else {
            ++queue_.queueLength;
            at(queue_.queueLength) = head();
            queue_.queueTracks[0] = int16_t(track);
        }
        showQueueHead();
    }
    the.keyPanel.clearPromptField();
}

void PlayQueue::deleteEntries()
{
    if (queue_.queueLength < 2) return;
    const int track = askTrackNumber("Delete Track No:");
    if (track != 0) {
        auto used = queue_.queueTracks.begin() + queue_.queueLength;
        auto kept = std::remove(queue_.queueTracks.begin(), used, int16_t(track));
        queue_.queueLength = int16_t(kept - queue_.queueTracks.begin());
        if (queue_.queueLength == 0) emptyQueue();
        showQueueHead();
    }
    the.keyPanel.clearPromptField();
}

void PlayQueue::fillAscending()
{
    // Without a table of contents the queue stays empty.
    emptyQueue();
    if (the.state.disc.highestTrack < 1) return;
    queue_.queueLength = std::min(the.state.disc.highestTrack, QUEUE_CAPACITY);
    for (int i = 1; i <= queue_.queueLength; ++i) at(i) = int16_t(i);
}

void PlayQueue::holdTracksDownFrom(int16_t last)
{
    queue_.queueLength = last;
    for (int i = 1; i <= last; ++i) at(i) = int16_t(last - i + 1);
}

void PlayQueue::fillDescending()
{
    fillAscending();
    std::reverse(queue_.queueTracks.begin(), queue_.queueTracks.begin() + queue_.queueLength);
}

void PlayQueue::emptyQueue()
{
    queue_.queueLength = 1;
    queue_.queueTracks[0] = 0;
}

void PlayQueue::clearQueue()
{
    emptyQueue();
    // The label goes when the menu closes.
    queue_.queueOn = false;
}

void PlayQueue::handleMenuKey()
{
    Keys& k = the.keys;
    k.normaliseKey();
    switch (k.keyCode) {
    case '<':
    case ',': stepQueue(-1); break;
    case '.':
    case '>': stepQueue(+1); break;
    case 'D': deleteEntries(); break;
    case 'R': fillDescending(); break;
    case 'F': fillAscending(); break;
    case 'S':
        // Two entries or fewer are left as they are.
        if (queue_.queueLength > 2) shuffleQueue();
        break;
    case 'C': clearQueue(); break;
    case 'T': toggleQueueMode(); break;
    default:
        // A digit 1-9 is the number's first digit.
        if (k.keyCode == 'I' || (k.keyCode >= '0' && k.keyCode <= '9')) insertEntry();
        break;
    }
    k.flushKeys();
}

void PlayQueue::openQueueMenu()
{
    Keys& k = the.keys;
    Display& d = the.display;
    showQueueLabel();
    if (the.state.transport.paused) events_.menuOpenedInPause();
    d.setColour(the.colours.digitColour, C::backColour);
    d.printAt(QUEUE_ROW, MENU_COLUMN, MENU_LINE);
    // The menu holds the player: no display update and no continuation
    // until it closes.
    for (;;) {
        k.waitKey();
        if (closesMenu(k.keyCode)) break;
        handleMenuKey();
        showQueueLabel();
    }
    d.setColour(the.colours.digitColour, C::backColour);
    d.printAt(QUEUE_ROW, MENU_COLUMN, spaces(65));
    // The label goes in the menu line's colours, black on the heading row
    // until queue mode draws it again.
    if (!queue_.queueOn) d.printAt(HEADER_ROW, HEAD_COLUMN, spaces(6));
}

} // namespace talv
