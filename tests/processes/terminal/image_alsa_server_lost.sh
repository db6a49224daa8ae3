# The sound server killed and started again under talv playing through
# ALSA default (the pulse plugin): the device is opened afresh.
DEVICE=default
. "$(dirname "$0")/helpers/sound_server_lost.sh"
