#!/bin/sh
# Runs every fuzz target of a build tree for a while, each from its seed corpus in
# fuzz/corpus/<name> (kept as it is: what a run finds goes to the tree's own corpus).
# A crash, a hang, a leak or a sanitizer report stops that target and fails the run; the
# input that found it is in <tree>/fuzz-artifacts/<target>/.
# Usage: scripts/run-fuzz.sh <build tree> <seconds per target>
set -u
# (Absolute paths: the targets work in folders of their own.)
tree=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
failed=""
for target in "$tree"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="$root/fuzz/corpus/${name%_fuzz}"
  corpus="$tree/fuzz-corpus/$name"
  artifacts="$tree/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  echo "== $name: $seconds s"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$tree/fuzz-artifacts/$name.log" 2>&1; then
    grep -E "^(stat::number_of_executed_units|stat::new_units_added|Done )" "$tree/fuzz-artifacts/$name.log" |
      sed 's/^/   /'
  else
    failed="$failed $name"
    tail -n 40 "$tree/fuzz-artifacts/$name.log"
    echo "== $name: a finding, see $artifacts and $tree/fuzz-artifacts/$name.log"
  fi
done
if [ -n "$failed" ]; then
  echo "Fuzz targets with findings:$failed"
  exit 1
fi
echo "No findings."
