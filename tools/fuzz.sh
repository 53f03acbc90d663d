#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them in turn.
#
#   bash tools/fuzz.sh                         # every target for 60 seconds
#   bash tools/fuzz.sh --seconds 5             # a short run (part of tools/test.sh)
#   bash tools/fuzz.sh --runs 10000000 fuzz_delimited fuzz_proxy_list
#
# Options: --build-dir DIR (default build-fuzz), --seconds S, --runs N,
# --nice N (scheduling priority of the fuzzers, default 10). The corpus grows
# in DIR/corpus/<target>; a failing input is kept as DIR/artifacts/<target>-*
# and can be replayed with `DIR/<target> FILE`. Logs: DIR/logs/<target>.log.
# Prints one line per target with its executions and exits non-zero when a
# target found a crash, a hang, a sanitizer report or a broken property.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
seconds=60
runs=
niceness=10
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=$2; shift 2 ;;
    --seconds) seconds=$2; runs=; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --nice) niceness=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

declare -A max_len
while read -r name len; do
  [ -n "$name" ] || continue
  max_len[$name]=$len
done < "$build/targets.txt"
if [ "${#targets[@]}" -eq 0 ]; then
  mapfile -t targets < <(awk 'NF { print $1 }' "$build/targets.txt")
fi

mkdir -p "$build/corpus" "$build/artifacts" "$build/logs"
if [ -n "$runs" ]; then limit=(-runs="$runs"); else limit=(-max_total_time="$seconds"); fi

failed=0
for t in "${targets[@]}"; do
  if [ -z "${max_len[$t]:-}" ]; then
    echo "fuzz.sh: no target $t (see $build/targets.txt)" >&2
    exit 2
  fi
  mkdir -p "$build/corpus/$t"
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  log="$build/logs/$t.log"
  start=$(date +%s)
  set +e
  # One frame of allocation stack: Qt has no frame pointers, so deeper stacks
  # are partly garbage, each one new, and the sanitizer's store of stacks
  # would grow by a kilobyte per execution. A small quarantine keeps the
  # memory of a long run flat (use-after-free within an input is still found).
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:quarantine_size_mb=16:malloc_context_size=1 \
  UBSAN_OPTIONS=print_stacktrace=1 \
    nice -n "$niceness" "$build/$t" "${limit[@]}" -max_len="${max_len[$t]}" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "${dict[@]}" \
      "$build/corpus/$t" "$build/seeds/$t" >"$log" 2>&1
  status=$?
  set -e
  elapsed=$(( $(date +%s) - start ))
  execs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log" | tail -1)
  rate=$(awk '/stat::average_exec_per_sec/ { print $2 }' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    printf '%-26s ok      %12s executions  %7s/s  %5ss\n' "$t" "${execs:-?}" "${rate:-?}" "$elapsed"
  else
    failed=1
    printf '%-26s FAILED  %12s executions  (exit %s, see %s)\n' "$t" "${execs:-?}" "$status" "$log"
    grep -E 'property does not hold|ERROR: |runtime error|SUMMARY' "$log" | head -5 | sed 's/^/    /'
  fi
done
exit "$failed"
