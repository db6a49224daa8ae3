#include "core/main_loop.h"

#include "device/ioctl_queries.h"
#include "disc/play_position.h"
#include "input/keys.h"
#include "platform/platform.h"

namespace talv {

void MainLoop::mainLoop()
{
    Keys& k = the.keys;
    const InputState& input = the.state.input;
    const RequestRecord& request = the.state.request;
    IoctlQueries& q = the.ioctlQueries;
    running = true;
    for (;;) {
        const double passStart = the.platform.clock().now();
        waitWhilePlaying();
        if (protocol::requestPlaying(request.requestStatus)) {
            releaseAutomaticPlay();
        } else {
            RequestResult status = q.readDeviceStatus();
            events_.playEnded();
            if (!status.idle() || q.deviceStatus.doorOpen || q.deviceStatus.noDisc) events_.discNotReady();
        }
        if (the.state.transport.stopped) events_.stopFound();
        // A loaded audio disc that lies idle is played by itself, but never
        // in place of a key the user typed.
        const bool automaticPlay = input.keyCommand.empty() && !automaticPlayHeld &&
                                   protocol::requestIdle(request.requestStatus) && !q.deviceStatus.doorOpen &&
                                   !the.state.disc.discHasData && !the.state.transport.paused &&
                                   !the.state.transport.stopped;
        if (automaticPlay) k.setKeyCommand('P');
        const RepeatMode modeBefore = the.state.repeat.repeatMode;
        const bool keyHandled = !input.keyCommand.empty();
        if (input.keyCommand.size() == 2) {
            commands_.slideAlongRuler();
        } else if (!input.keyCommand.empty()) {
            events_.keyToHandle();
            dispatchKey();
        }
        // A play the drive refused is not asked for again on every pass,
        // unless the continuation has moved on to something else to play.
        if (automaticPlay && !protocol::requestPlaying(request.requestStatus) && !continuationMovedOn(modeBefore))
            automaticPlayHeld = true;
        bool discRead = false;
        if (!the.state.loading.discReady) {
            events_.discUnread();
            if (the.state.loading.discReady) releaseAutomaticPlay();
            discRead = the.state.loading.discReady;
        }
        // A pass that found the drive idle and had nothing to do finds the
        // same until a key comes or the drive is asked again; one that
        // already waited a second (the disc wait, a blinking tray) goes on.
        if (!keyHandled && !discRead && !protocol::requestPlaying(request.requestStatus))
            the.platform.waitForKey(passStart + DISC_POLL_SECONDS);
    }
}

void MainLoop::releaseAutomaticPlay()
{
    automaticPlayHeld = false;
    refusedQueueEntries = 0;
}

bool MainLoop::continuationMovedOn(RepeatMode modeBefore)
{
    // A refused section restart still counts toward the pass limit, after
    // which play goes on normally.
    if (modeBefore == RepeatMode::SectionRepeat) return true;
    // A refused queue entry has gone to the tail: the next one is tried,
    // until every entry has been refused once.
    if (modeBefore == RepeatMode::Normal && the.state.queue.queueOn)
        return ++refusedQueueEntries < the.state.queue.queueLength;
    return false;
}

void MainLoop::waitWhilePlaying()
{
    Keys& k = the.keys;
    const InputState& input = the.state.input;
    for (;;) {
        if (!input.keyCommand.empty()) return;
        the.playPosition.readPosition();
        k.readKeyCommand();
        if (!input.keyCommand.empty() || !protocol::requestPlaying(the.state.request.requestStatus)) return;
        // Another pass would show the same until the drive has played on.
        the.playPosition.waitForFrames(events_.playFollowed());
        k.readKeyCommand();
        // The report read before the wait may be up to a second old; a key
        // that marks or pauses acts on the frame playing as it is pressed.
        if (!input.keyCommand.empty()) the.playPosition.readPosition();
    }
}

void MainLoop::commonEnd()
{
    the.keys.flushKeys();
    // Only these commands move the generator on, so shuffles depend on them.
    the.platform.random();
}

const KeyCommands::KeyBinding* MainLoop::findBinding(char key, bool returnsAtOnce) const
{
    for (const KeyCommands::KeyBinding& binding : KeyCommands::keyTable())
        if (binding.returnsAtOnce == returnsAtOnce && binding.keys.find(key) != std::string_view::npos) return &binding;
    return nullptr;
}

void MainLoop::run(const KeyCommands::KeyBinding& binding, char key)
{
    if (binding.clearsPlay) events_.playEnded();
    (commands_.*binding.handle)(key);
    if (binding.flushesKeys) the.keys.flushKeys();
}

void MainLoop::dispatchKey()
{
    const InputState& input = the.state.input;
    if (input.keyCommand.size() != 1) return;
    if (const KeyCommands::KeyBinding* binding = findBinding(input.keyCommand[0], true)) {
        run(*binding, input.keyCommand[0]);
        return;
    }
    // The disc keys come next; they fold the key to upper case.
    commands_.handleDiscKey();
    if (input.keyCommand.size() == 1) {
        const char command = input.keyCommand[0];
        if (const KeyCommands::KeyBinding* binding = findBinding(command, false)) run(*binding, command);
    }
    commonEnd();
}

}  // namespace talv
