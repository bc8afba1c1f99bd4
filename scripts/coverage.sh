#!/usr/bin/env bash
# Line and branch coverage of the native tests, per folder, with an HTML report in build/coverage/.
# Arguments go to ctest (for example -R Helpers for a quick look at one suite).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh gcovr

build=build/coverage-build
report=build/coverage
cmake --preset coverage
cmake --build --preset coverage
# Counts from an earlier run would add up with this one's.
find "$build" -name '*.gcda' -delete
tests=0
ctest --preset coverage "$@" || tests=$?

rm -rf "$report"
mkdir -p "$report"
# Exception-handling and unreachable branches are the compiler's, not decisions of the code.
gcovr --root . --object-directory "$build" -j 2 \
  --filter 'warloom/' --filter 'ostrel/' --filter 'engine_sim/' --filter 'platform/' --filter 'launcher/' \
  --exclude 'tests/' --exclude 'tools/' --exclude 'bench/' \
  --exclude-directories '.*/CMakeFiles/[0-9.]+$' \
  --exclude-throw-branches --exclude-unreachable-branches \
  --json-summary "$report/summary.json" --html-details "$report/index.html" >/dev/null

python3 - "$report/summary.json" <<'EOF'
import json, sys

folders = ["warloom/core", "warloom/commands", "warloom/behaviours", "ostrel", "engine_sim", "platform", "launcher"]
totals = {folder: [0, 0, 0, 0] for folder in folders + ["total"]}
for entry in json.load(open(sys.argv[1]))["files"]:
    folder = next((f for f in folders if entry["filename"].startswith(f + "/")), None)
    figures = [entry["line_covered"], entry["line_total"], entry["branch_covered"], entry["branch_total"]]
    for name in ([folder] if folder else []) + ["total"]:
        totals[name] = [a + b for a, b in zip(totals[name], figures)]

def percent(covered, total):
    return f"{100 * covered / total:5.1f}% ({covered}/{total})" if total else "    -"

print(f"\n{'folder':<20}{'lines':>22}{'branches':>22}")
for name, (lines, line_total, branches, branch_total) in totals.items():
    print(f"{name:<20}{percent(lines, line_total):>22}{percent(branches, branch_total):>22}")
EOF
echo "coverage: HTML report in $report/index.html"
exit "$tests"
