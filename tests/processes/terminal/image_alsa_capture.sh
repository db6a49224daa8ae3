# A disc image heard through ALSA's "default" device (the pulse plugin into
# the tests' private PulseAudio): the fallback where no sound server is
# reached directly.
DEVICE=default EXACT=0
. "$(dirname "$0")/helpers/image_capture.sh"
