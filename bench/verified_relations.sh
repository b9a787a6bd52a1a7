#!/bin/sh
# Draws every relation of verified_relations.txt verified at 1024x1024 over
# [-10, 10]^2 and prints its undecided and on-curve pixels and wall time.
# Usage: bench/verified_relations.sh [ORVANA_CLI] [FILTER]
cli=${1:-build/src/cli/orvana-cli}
filter=${2:-.}
list=$(dirname "$0")/verified_relations.txt
total=0
grep -v '^#' "$list" | grep -e "$filter" | while IFS= read -r equation; do
  start=$(date +%s.%N)
  json=$("$cli" render --verified --json --size 1024x1024 --zoom 1.6666666666666667 --equation="$equation")
  end=$(date +%s.%N)
  undecided=$(printf '%s' "$json" | sed -n 's/.*"undecided": *\([0-9]*\).*/\1/p')
  on=$(printf '%s' "$json" | sed -n 's/.*"on_curve": *\([0-9]*\).*/\1/p')
  printf '%8s %8s %7.2f  %s\n' "$undecided" "$on" "$(echo "$end - $start" | bc)" "$equation"
done
