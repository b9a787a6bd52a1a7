#!/bin/sh
# Draws every preset verified at 755x681, zoom 1, P = 1, and prints its
# undecided and on-curve pixels and the drawing's own time in ms.
# Usage: bench/verified_presets.sh [ORVANA_CLI]
cli=${1:-build/src/cli/orvana-cli}
presets=$(dirname "$0")/../src/plot/presets.cpp
sed -n 's/^ *{"\([^"]*\)", ".*/\1/p' "$presets" | while IFS= read -r name; do
  json=$("$cli" render --verified --json --preset="$name" 2>/dev/null) || continue
  undecided=$(printf '%s' "$json" | sed -n 's/.*"undecided": *\([0-9]*\).*/\1/p')
  on=$(printf '%s' "$json" | sed -n 's/.*"on_curve": *\([0-9]*\).*/\1/p')
  ms=$(printf '%s' "$json" | sed -n 's/.*"elapsed_ms": *\([0-9.]*\).*/\1/p')
  printf '%8s %8s %9.1f  %s\n' "$undecided" "$on" "$ms" "$name"
done
