#!/usr/bin/env bash
# Runs the word engine's timed benchmarks of two bench_words binaries (an older build and this
# one) in turns on one core, so that both see the same machine, and prints each binary's medians
# with the load average before and after. Usage:
#   bench/words_compare.sh OLD_BENCH_WORDS [NEW_BENCH_WORDS] [CORE] [ROUNDS]
# (NEW defaults to build/bench_words, CORE to 9, ROUNDS to 3; each round runs 5 repetitions of
# each binary, and the median of a round's repetitions is printed per round.)
set -euo pipefail
old=${1:?"usage: $0 OLD_BENCH_WORDS [NEW_BENCH_WORDS] [CORE] [ROUNDS]"}
new=${2:-build/bench_words}
core=${3:-9}
rounds=${4:-3}
filter='BM_CheckPooledTree|BM_CheckLettersOnTheBoard|BM_BestPlay|BM_AllPlays|BM_WordListLoad'
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  for bin in "$old" "$new"; do
    taskset -c "$core" "$bin" --benchmark_filter="$filter" --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true 2>/dev/null |
      awk -v bin="$bin" -v round="$round" '/_median/ { printf "%-28s round %s  %-52s %10s %s\n", bin, round, $1, $4, $5 }'
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
