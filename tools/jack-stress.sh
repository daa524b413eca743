#!/bin/sh
# Runs the JACK MIDI tests many times in a row with every core busy (one
# busy loop per core beside them) and counts the runs that failed and the
# runs that hung (did not end within the bound).
#
#   tools/jack-stress.sh [runs] [gtest filter]
#
# BUILD (default build) names the build folder, RUN_BOUND the seconds one
# run may take (default 300). Each run's output is kept in the folder the
# script names at the start.
set -u

RUNS=${1:-50}
FILTER=${2:-'JackMidi*:PrivateJack*:*JackShutdown*:*JackLink*:*JackOutput*'}
BUILD=${BUILD:-build}
RUN_BOUND=${RUN_BOUND:-300}
PROGRAM="$BUILD/tests/test_midi"

if [ ! -x "$PROGRAM" ]; then
    echo "no $PROGRAM: build first (cmake --build $BUILD)" >&2
    exit 2
fi

LOGS=$(mktemp -d /tmp/jack-stress.XXXXXX)
echo "logs in $LOGS"

BUSY=""
stop_busy() {
    for pid in $BUSY; do
        kill "$pid" 2>/dev/null
    done
    BUSY=""
}
trap 'stop_busy; exit 130' INT TERM
trap stop_busy EXIT

CORES=$(nproc)
i=0
while [ "$i" -lt "$CORES" ]; do
    sh -c 'while :; do :; done' &
    BUSY="$BUSY $!"
    i=$((i + 1))
done
echo "$CORES busy loops running"

passed=0
failed=0
hung=0
n=1
start=$(date +%s)
while [ "$n" -le "$RUNS" ]; do
    log="$LOGS/run$n.log"
    began=$(date +%s)
    timeout --kill-after=10 "$RUN_BOUND" "$PROGRAM" --gtest_filter="$FILTER" >"$log" 2>&1
    status=$?
    took=$(( $(date +%s) - began ))
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        result=passed
    elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        hung=$((hung + 1))
        result=HUNG
    else
        failed=$((failed + 1))
        result=FAILED
        grep -E '^\[  FAILED  \]' "$log" | sort -u | sed 's/^/    /'
    fi
    echo "run $n: $result in ${took}s"
    n=$((n + 1))
done
stop_busy

echo "runs: $RUNS  passed: $passed  failed: $failed  hung: $hung  time: $(( $(date +%s) - start ))s"
[ "$failed" -eq 0 ] && [ "$hung" -eq 0 ]
