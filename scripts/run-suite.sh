#!/usr/bin/env bash
# Runs the test suite with CTest, and fails it when a test has no time limit or when the
# suite leaves anything behind:
#   scripts/run-suite.sh BUILD [ctest options]
# The suite gets a temporary folder of its own, which must be empty at the end: on a shared
# machine other programs write into /tmp meanwhile, so a look there would blame the suite
# for them. Qt, mktemp and the test scripts honour TMPDIR, GoogleTest's own files
# TEST_TMPDIR. The home folder is compared two levels deep, where settings and caches
# appear (~/.config/x, ~/.cache/x, ~/PDF), before and after.
set -uo pipefail
build=$1
shift
cmake -DBUILD="$build" -P "$(dirname "$0")/check-timeouts.cmake" || exit 1

suiteTmp=$(mktemp -d -t zns-suite.XXXXXX)

# cups-pdf writes into the home that the password database gives, whatever HOME says.
homes=("$HOME")
passwdHome=$(getent passwd "$(id -un)" | cut -d: -f6)
[ -n "$passwdHome" ] && [ "$passwdHome" != "$HOME" ] && homes+=("$passwdHome")
homeEntries() { find "${homes[@]}" -mindepth 1 -maxdepth 2 2>/dev/null | sort; }
before=$(homeEntries)

(cd "$build" && TMPDIR=$suiteTmp TEST_TMPDIR=$suiteTmp ctest "$@")
status=$?

newInHome=$(comm -13 <(echo "$before") <(homeEntries))
leftInTmp=$(find "$suiteTmp" -mindepth 1 -maxdepth 1 | sort)
if [ -n "$newInHome" ]; then
  echo "The test suite left these in the home folder:"
  sed 's/^/  /' <<<"$newInHome"
  status=1
fi
if [ -n "$leftInTmp" ]; then
  echo "The test suite left these in its temporary folder (kept for a look):"
  sed 's/^/  /' <<<"$leftInTmp"
  status=1
else
  rmdir "$suiteTmp"
fi
exit "$status"
