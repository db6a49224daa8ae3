# A disc image heard through the sound server directly (libpulse): what was
# heard is known to the sample, so the release repeats nothing.
DEVICE=pulse EXACT=1
. "$(dirname "$0")/helpers/image_capture.sh"
