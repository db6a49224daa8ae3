#include "modes/play_queue.h"

#include <cmath>
#include <utility>

#include "input/keys.h"
#include "modes/queue_steps.h"
#include "playback/track_entry.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"

namespace talv {

namespace {
using C = Colours;

constexpr int HEAD_COLUMN = 46;
constexpr int LABEL_COLUMN = 49;
constexpr int MENU_COLUMN = 11;
constexpr const char* MENU_LINE = "ToggleQue  Fill  Clear  Shuffle  Insert  Delete < > StepQue";
}  // namespace

void PlayQueue::showQueueHead()
{
    Display& d = the.display;
    d.setColour(C::inkAttribute, C::paperAttribute);
    d.placeCursor(HEADER_ROW, HEAD_COLUMN);
    d.printNumberFormatted(head(), 2);
}

void PlayQueue::showQueueLabel()
{
    events_.queueLabelComing();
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
    events_.queueModeEntered();
    the.keyPanel.setMarkerColour(C::alertColour);
    the.keyPanel.redrawPositionMarker();
}

QueuePlay PlayQueue::nextQueueTrack()
{
    const QueuePlay play = nextQueuePlay(queue_, the.state.disc.highestTrack);
    if (play.queueModeOff) toggleQueueMode();
    if (play.queueTurns) stepQueue(+1);
    return play;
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
    queue_ = steppedQueue(queue_, direction);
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
        queue_ = queueWithEntry(queue_, int16_t(track));
        showQueueHead();
    }
    the.keyPanel.clearPromptField();
}

void PlayQueue::deleteEntries()
{
    if (queue_.queueLength < 2) return;
    const int track = askTrackNumber("Delete Track No:");
    if (track != 0) {
        queue_ = queueWithout(queue_, int16_t(track));
        showQueueHead();
    }
    the.keyPanel.clearPromptField();
}

void PlayQueue::fillAscending() { queue_ = filledQueue(queue_, the.state.disc.highestTrack, false); }

void PlayQueue::holdTracksDownFrom(int16_t last) { queue_ = queueDownFrom(queue_, last); }

void PlayQueue::fillDescending() { queue_ = filledQueue(queue_, the.state.disc.highestTrack, true); }

void PlayQueue::emptyQueue() { queue_ = emptiedQueue(queue_); }

void PlayQueue::clearQueue()
{
    emptyQueue();
    // The label goes when the menu closes.
    queue_.queueOn = false;
}

void PlayQueue::handleMenuKey()
{
    Keys& k = the.keys;
    const InputState& input = the.state.input;
    k.normaliseKey();
    using A = QueueKeyAction;
    switch (queueKeyAction(input.keyCode, queue_)) {
    case A::StepBack: stepQueue(-1); break;
    case A::StepForward: stepQueue(+1); break;
    case A::DeleteEntries: deleteEntries(); break;
    case A::FillDescending: fillDescending(); break;
    case A::FillAscending: fillAscending(); break;
    case A::Shuffle: shuffleQueue(); break;
    case A::Clear: clearQueue(); break;
    case A::ToggleMode: toggleQueueMode(); break;
    case A::InsertEntry: insertEntry(); break;
    // A closing key after the keyboard's normalising closes nothing here.
    case A::CloseMenu:
    case A::Nothing: break;
    }
    k.flushKeys();
}

void PlayQueue::openQueueMenu()
{
    Keys& k = the.keys;
    const InputState& input = the.state.input;
    Display& d = the.display;
    showQueueLabel();
    if (the.state.transport.paused) events_.menuOpenedInPause();
    d.setColour(the.state.colours.digitColour, C::backColour);
    d.printAt(QUEUE_ROW, MENU_COLUMN, MENU_LINE);
    // The menu holds the player: no display update and no continuation
    // until it closes.
    for (;;) {
        k.waitKey();
        if (queueKeyAction(input.keyCode, queue_) == QueueKeyAction::CloseMenu) break;
        handleMenuKey();
        showQueueLabel();
    }
    d.setColour(the.state.colours.digitColour, C::backColour);
    d.printAt(QUEUE_ROW, MENU_COLUMN, spaces(65));
    // The label goes in the menu line's colours, black on the heading row
    // until queue mode draws it again.
    if (!queue_.queueOn) d.printAt(HEADER_ROW, HEAD_COLUMN, spaces(6));
}

}  // namespace talv
