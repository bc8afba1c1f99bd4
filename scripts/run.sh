#!/usr/bin/env bash
# The main job: installs what is missing, builds the native preset, plays an example mission scenario in
# the sandbox (its events, picture and replay page to build/, the picture and a view of the page as PNG
# to docs/ for the README) and plays the example tune through ostrel into a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native
build/native/tools/sandbox/warloom-sandbox --events build/sandbox-example.jsonl --svg build/sandbox-example.svg \
  --html build/sandbox-example.html examples/scenarios/village_saboteur_conversation.toml
rsvg-convert build/sandbox-example.svg -o docs/sandbox-example.png
tools/sandbox/replay_browser.py build/sandbox-example.html --at 3700 --choose 4 --out docs/replay.png
echo "warloom-sandbox: events in build/sandbox-example.jsonl, picture in build/sandbox-example.svg and docs/sandbox-example.png"
echo "warloom-sandbox: the replay page is file://$PWD/build/sandbox-example.html (open it in a browser; docs/replay.png shows it)"
build/native/tools/ostrel-play --out build/ostrel-example.wav build/native/examples/ostrel_example.ogg
echo "ostrel-play: the example tune as played is in build/ostrel-example.wav"
