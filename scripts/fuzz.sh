#!/usr/bin/env bash
# Runs one fuzz target of build-fuzz/ for a while:
#   scripts/fuzz.sh TARGET SECONDS [small|large]
# TARGET is fuzz_read or fuzz_roundtrip (built by `make fuzz`).
#   small  (the default) mutates inputs of at most 4 KB, seeded with the fuzz corpus and every
#          fixture of tests/data that small: the reader's paths are all reached by short
#          inputs, and a short input is read thousands of times a second, where the real files
#          of hundreds of KB, mutated and grown, brought the rate down to about a hundred.
#   large  mutates the real files themselves (tests/data/realworld and the other fixtures
#          over 4 KB), up to 1 MB: what only size shows (buffers that grow, deep documents,
#          long runs), at its own slower rate.
# The inputs found are kept in fuzz/corpus-work/KIND-TARGET/ (not tracked); a crash, a leak
# or a failed check leaves its input in fuzz/findings/, to be added to fuzz/corpus/ once
# fixed, where the replay in `make check` keeps it fixed. Prints libFuzzer's final figures,
# the runs a second among them (its whole output is in fuzz/corpus-work/KIND-TARGET.log), and
# fails when the target did.
set -euo pipefail

target=${1:?usage: scripts/fuzz.sh TARGET SECONDS [small|large]}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS [small|large]}
kind=${3:-small}
root=$(cd "$(dirname "$0")/.." && pwd)
binary=$root/build-fuzz/bin/$target
[[ -x "$binary" ]] || { echo "fuzz: $binary is missing; run make fuzz first" >&2; exit 2; }

work=$root/fuzz/corpus-work/$kind-$target
seeds=$(mktemp -d "${TMPDIR:-/tmp}/zns-fuzz-seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
mkdir -p "$work" "$root/fuzz/findings"

case "$kind" in
  small)
    maxLength=4096
    timeout=10
    cp "$root"/fuzz/corpus/* "$seeds"/
    find "$root/tests/data" -type f -size -$((maxLength + 1))c -exec cp -t "$seeds" {} +
    ;;
  large)
    maxLength=$((1 << 20))
    timeout=60
    find "$root/tests/data" -type f -size +4096c -size -$((maxLength + 1))c -exec cp -t "$seeds" {} +
    ;;
  *) echo "fuzz: the kind is small or large, not '$kind'" >&2; exit 2 ;;
esac

log=$work.log
status=0
"$binary" "$work" "$seeds" -dict="$root/fuzz/rtf.dict" -max_len=$maxLength -timeout=$timeout \
  -rss_limit_mb=4096 -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$root/fuzz/findings/$target-" >"$log" 2>&1 || status=$?
grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' "$log" || true
exit $status
