#!/usr/bin/env bash
# Runs each fuzz target for a while from its seeds and the kept regressions.
# Usage: tests/fuzz/run.sh <fuzz build folder> <seconds per target>
# A crash or broken invariant fails the run; its input is left in
# <build folder>/artifacts: fix the fault, then keep the input under
# tests/fuzz/regressions/<markup|load|engine|css|reply>/ so that the unit tests replay it.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:?fuzz build folder}
seconds=${2:-20}
status=0

run() {
  local name=$1 target=$2 seeds=$3 regressions=$4
  shift 4
  mkdir -p "$build/corpus/$name" "$build/artifacts" "$regressions"
  local log="$build/fuzz-$name.log"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "$@" "$build/corpus/$name" "$seeds" "$regressions" >"$log" 2>&1
  local result=$?
  echo "$target: $(grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log" | tr '\n' ' ')"
  if ((result != 0)); then
    echo "$target failed (exit $result); the end of $log:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

# The targets run side by side: the run takes the time of one target, not five.
run markup MarkupReaderFuzzer tests/foundation/data/markup tests/fuzz/regressions/markup -dict=tests/fuzz/markup.dict &
markup=$!
run load TextFileLoadFuzzer tests/foundation/data/encodings tests/fuzz/regressions/load &
load=$!
run engine EngineWorkerFuzzer tests/engine/data tests/fuzz/regressions/engine -dict=tests/fuzz/engine.dict -max_len=65536 &
engine=$!
run css CssValueSyntaxFuzzer tests/fuzz/seeds/css tests/fuzz/regressions/css -dict=tests/fuzz/css.dict &
css=$!
run reply UpdateReplyFuzzer tests/fuzz/seeds/reply tests/fuzz/regressions/reply -dict=tests/fuzz/reply.dict &
reply=$!
for pid in $markup $load $engine $css $reply; do
  wait "$pid" || status=1
done
exit $status
