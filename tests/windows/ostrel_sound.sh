#!/usr/bin/env bash
# Runs the ostrel host under Wine with the sound device going to a WAV file (an ALSA file PCM over a
# null PCM), then checks what ostrel handed to DirectSound (recorded by the host) and what the sound
# device played.
#   ostrel_sound.sh HOST_EXE CHECKER WORK_DIR
set -euo pipefail
host=$1 checker=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
capture="$work/capture.wav"
cat > "$work/asound.conf" <<CONF
pcm.!default {
  type file
  slave.pcm "null"
  file "$capture"
  format "wav"
}
pcm.null { type null }
ctl.!default { type hw card 0 }
CONF
export ALSA_CONFIG_PATH="$work/asound.conf"
"$(dirname "$0")/wine_session.sh" run "$host" "Z:${work//\//\\}"
echo "what ostrel handed to DirectSound:"
python3 "$checker" "$work/handed.wav"
echo "what the sound device played:"
if grep -qsx enabled /proc/sys/fs/binfmt_misc/qemu-i386; then
  # Under emulation Wine's mixer falls behind real time: gaps, and halves played again before a refill.
  echo "  (32-bit programs run under emulation here: a tune may sound longer than it is; only less is a fault)"
  python3 "$checker" --at-least "$capture"
else
  python3 "$checker" "$capture"
fi
