#pragma once
// The doors this program locked, so that no way out leaves a user with a
// tray that will not open. A lock made with CDROM_LOCKDOOR outlives the
// program (the kernel keeps it), which is what the player means when it
// quits with Q; every other end, by a signal, a crash or an error, unlocks
// them. The registry is process-wide, as signals are.
namespace talv::door_guard {

// A door locked or unlocked through `fd`, which stays open while it is
// noted. Both are safe to call from any thread.
void noteLocked(int fd);
void noteUnlocked(int fd);
// The handle `fd` is about to close: its door is unlocked first unless
// keepLocked() was called, and forgotten.
void release(int fd);
// Unlocks every noted door. Async-signal-safe.
void unlockAll();
// The program ends as the user asked: the doors stay as they are.
void keepLocked();
// Unlocks the noted doors at exit() unless keepLocked() was called;
// installs itself once.
void unlockAtExit();

}  // namespace talv::door_guard
