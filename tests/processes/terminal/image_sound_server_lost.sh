# The sound server killed and started again under talv playing through it
# directly (libpulse).
DEVICE=pulse
. "$(dirname "$0")/helpers/sound_server_lost.sh"
