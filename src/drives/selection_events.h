#pragma once

namespace talv {

// What the drive selection reports for the transport, the disc model, the
// audio channels and the screen to act on. Each does nothing until the player wires it.
class SelectionEvents {
public:
    virtual ~SelectionEvents() = default;

    // The drive list opens while the play is paused: the pause is released.
    virtual void listOpenedInPause() {}
    // Another drive is being chosen: the stop belongs to the drive left.
    virtual void driveLeft() {}
    // Another drive is the current one: its disc gets its own read attempts.
    virtual void driveChosen() {}
    // The drive table or the drive's model changed: the drive list is drawn
    // as they stand, in place of a repeat panel.
    virtual void driveListChanged() {}
    // The list is left for the disc in the drive: the right box is cleared
    // of it.
    virtual void listLeftOverDisc() {}
    // The probe has found what the drive can do: the channel indicator
    // shows it.
    virtual void driveIdentified() {}
    // A drive switched to has been probed: its channels go back to stereo
    // at the set volumes, and are sent when it was TAKEN (a drive left at
    // its power-on prompt is not ready for them).
    virtual void driveSwitched(bool taken) { (void)taken; }
    // The drive probed cannot play audio: the message line says so.
    virtual void noAudioSupport() {}
    // A drive is not ready: the message line asks for it to be switched on,
    // and is cleared once a key has answered.
    virtual void powerPromptShown() {}
    virtual void powerPromptAnswered() {}
    // Two drives' or a changer's play option was answered: the key legend
    // goes.
    virtual void playOptionAnswered() {}
    // Esc or Q at the power-on prompt: the closing screen is drawn before
    // the end.
    virtual void programLeft() {}
};

}  // namespace talv
