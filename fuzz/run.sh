#!/usr/bin/env bash
# Runs every fuzz target of a FUZZ=ON build for a bounded time, starting from its seed corpus in fuzz/corpus/.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS_EACH]. A crash, a leak or an abort fails the run, and the input that
# caused it is printed in base64. New inputs found go to a scratch folder, never into the repository.
set -uo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS_EACH]}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
# In memory where there is a memory file system: the zip target writes files for every input.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for corpus in "$here"/corpus/*/; do
  reader=$(basename "$corpus")
  binary="$build/fuzz_$reader"
  if [[ ! -x "$binary" ]]; then
    echo "fuzz_$reader: not built"
    failed=1
    continue
  fi
  mkdir -p "$scratch/$reader/corpus" "$scratch/$reader/found" "$scratch/$reader/tmp"
  cp "$corpus"/* "$scratch/$reader/corpus/"
  log="$scratch/$reader/log"
  # Scratch files of the target (zip_extract's folders) go with the rest, even when the target aborts.
  if TMPDIR="$scratch/$reader/tmp" "$binary" "$scratch/$reader/found" "$scratch/$reader/corpus" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
       -artifact_prefix="$scratch/$reader/" > "$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz_$reader: ${runs:-?} inputs in ${seconds}s, ${cov:-cov: ?}, no failure"
  else
    failed=1
    echo "fuzz_$reader: FAILED"
    grep -E 'ERROR|SUMMARY|==[0-9]+==|\.cpp:[0-9]+:' "$log" | head -40
    for artifact in "$scratch/$reader"/crash-* "$scratch/$reader"/leak-* "$scratch/$reader"/oom-* \
                    "$scratch/$reader"/timeout-*; do
      [[ -f "$artifact" ]] || continue
      echo "input ($(basename "$artifact"), base64):"
      base64 -w 0 "$artifact"
      echo
    done
  fi
done
exit $failed
