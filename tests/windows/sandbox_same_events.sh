#!/usr/bin/env bash
# Plays every example scenario with the native sandbox and with the Windows one (warloom.dll and the engine
# DLL under Wine) and requires the same JSON Lines, byte for byte.
#   sandbox_same_events.sh NATIVE_SANDBOX WINDOWS_SANDBOX_EXE SCENARIO_DIR WORK_DIR
set -euo pipefail
native=$1 exe=$2 scenarios=$3 work=$4
if [[ ! -x $native ]]; then
  echo "no native sandbox at $native: build the native preset first (scripts/test.sh does)" >&2
  exit 1
fi
rm -rf "$work" && mkdir -p "$work/native" "$work/windows"
windowsPath() { echo "Z:${1//\//\\}"; }

status=0
count=0
for scenario in "$scenarios"/*.toml; do
  name=$(basename "$scenario" .toml)
  count=$((count + 1))
  "$native" --quiet --events "$work/native/$name.jsonl" "$scenario" >"$work/native/$name.txt"
  "$(dirname "$0")/wine_session.sh" run "$exe" --quiet --events "$(windowsPath "$work/windows/$name.jsonl")" \
    "$(windowsPath "$scenario")" >"$work/windows/$name.txt"
  if cmp -s "$work/native/$name.jsonl" "$work/windows/$name.jsonl"; then
    echo "same events: $name ($(wc -l <"$work/native/$name.jsonl") lines)"
  else
    echo "DIFFERENT events: $name"
    diff "$work/native/$name.jsonl" "$work/windows/$name.jsonl" | head -20 || true
    status=1
  fi
done
if ((count == 0)); then
  echo "no scenarios in $scenarios" >&2
  exit 1
fi
exit $status
