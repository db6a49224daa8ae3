# A disc image heard through ALSA's "default" device (the pulse plugin into
# the tests' private PulseAudio): the fallback where no sound server is
# reached directly. Its delay is hundreds of frames off at a pause, but the
# device holds the paused sound and goes on with it, so the release repeats
# nothing either.
DEVICE=default EXACT=1
. "$(dirname "$0")/helpers/image_capture.sh"
