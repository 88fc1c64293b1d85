#!/usr/bin/env bash
# Runs every test of a build again with the clock just after midnight, when
# the night shift belongs to the day before: the shift day, the pickers, the
# journal, the shift report and the alarm history all meet that boundary.
#   scripts/night-tests.sh [BUILD_DIR]     (default build-test, built before)
# Every process of the run (tests, the private MariaDB, the virtual screen)
# sees the same clock: libfaketime shifts the wall clock back by one offset
# so that the run starts at 00:05 local time; the monotonic clock is left
# alone (timeouts and timers keep their real lengths). File times stay real
# (NO_FAKE_STAT): the preload library's stat() takes a semaphore shared by
# every process of the run, so a process killed or stopped inside it (the kill
# test's writer, the stopped or killed server) left every other process
# waiting for good; the program only compares file times with each other.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build-test}" && pwd)
bash "$here/scripts/deps.sh" faketime
now=$(date +%s)
offset=$(( now - $(date -d 'today 00:05' +%s) ))
[ "$offset" -lt 0 ] && offset=$(( offset + 86400 ))
export FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 QT_QPA_PLATFORM=offscreen
echo "the clock of this run: $(faketime -f "-$offset" date '+%d.%m.%Y %H:%M:%S')"
cd "$build"
faketime -f "-$offset" ctest --output-on-failure --timeout 600 -j1
