#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs them all at
# once, each for FUZZ_SECONDS (default 60) with FUZZ_WORKERS processes (default 1).
#   fuzz/run.sh [TARGET...]      run (every fuzz/*_fuzz.cpp when none is named)
#   fuzz/run.sh --check          exit 0 when clang can build libFuzzer programs here
#   fuzz/run.sh --minimise       merge each working corpus into fuzz/corpus/NAME, keeping
#                                only the inputs that add coverage
# Each target's working corpus is build-fuzz/corpus/NAME, seeded from fuzz/corpus/NAME,
# tests/regress/NAME and, while the target has no kept corpus, the GIF corpus at
# VELMO_GIF_CORPUS (the display flow takes its files, the LZW decoder their first image's
# code stream, fuzz/lzw_seeds.py). A fault
# leaves its input in build-fuzz/findings/NAME/ and makes the run fail; copy it into
# tests/regress/NAME/ with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
workers=${FUZZ_WORKERS:-1}

libfuzzer_available() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null
}

gif_corpus() {
  for candidate in "${VELMO_GIF_CORPUS:-}" "$source/../shared/gif-corpus"; do
    if [ -n "$candidate" ] && [ -d "$candidate" ]; then echo "$candidate"; return; fi
  done
}

# The display flow's seeds: every GIF of the corpus up to 16 KB, each followed by a
# set-up (no options, then a video mode and a board) that walks through all of them, as
# many as the target's tables hold (fuzz_setup_counts).
gif_seeds() {
  local corpus=$1 into=$2 index=0 modes boards
  read -r modes boards < <("$build/fuzz_setup_counts")
  while IFS= read -r -d '' picture; do
    local name mode board
    name=$(printf 'corpus-%04d' "$index")
    mode=$((index % modes))
    board=$(((index / modes + index) % boards))
    { cat "$picture"; printf "\\x00\\x$(printf %02x $mode)\\x$(printf %02x $board)"; } > "$into/$name"
    index=$((index + 1))
  done < <(find "$corpus" -type f -iname '*.gif' -size -16k -print0 | sort -z)
}

targets() {
  if [ $# -gt 0 ]; then printf '%s\n' "$@"; return; fi
  for file in fuzz/*_fuzz.cpp; do basename "$file" _fuzz.cpp; done
}

build() {
  mkdir -p "$build"
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_SANITIZE=ON \
    -DVELMO_FUZZ=ON -DVELMO_TESTS=OFF > "$build/configure.log"
  local programs=(fuzz_setup_counts)
  for target in "$@"; do programs+=("${target}_fuzz"); done
  cmake --build "$build" -j "${JOBS:-6}" --target "${programs[@]}"
}

seed() {
  local target=$1 corpus=$build/corpus/$1
  mkdir -p "$corpus" "$build/findings/$target"
  for from in "fuzz/corpus/$target" "tests/regress/$target"; do
    if [ -d "$from" ]; then cp -n "$from"/* "$corpus"/ 2>/dev/null || true; fi
  done
  local pictures
  pictures=$(gif_corpus)
  # The kept corpus already holds what the GIF corpus adds.
  if [ -z "$pictures" ] || [ -d "fuzz/corpus/$target" ] || compgen -G "$corpus/corpus-*" > /dev/null; then
    return
  fi
  case $target in
    gif) gif_seeds "$pictures" "$corpus" ;;
    lzw) if command -v python3 > /dev/null; then
           find "$pictures" -type f -iname '*.gif' -print0 | xargs -0 python3 fuzz/lzw_seeds.py "$corpus"
         fi ;;
  esac
}

options() {
  local target=$1
  echo -max_len=65536 -timeout=25 -rss_limit_mb=4096 -print_final_stats=1
  if [ -f "fuzz/$target.dict" ]; then echo "-dict=fuzz/$target.dict"; fi
}

run() {
  local target=$1 log=$build/$1.log
  local parallel=()
  if [ "$workers" -gt 1 ]; then parallel=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1); fi
  # shellcheck disable=SC2046
  "$build/${target}_fuzz" "$build/corpus/$target" $(options "$target") "${parallel[@]}" \
    -max_total_time="$seconds" -artifact_prefix="$build/findings/$target/" > "$log" 2>&1
}

minimise() {
  local target=$1 kept=fuzz/corpus/$1
  local merged=$build/merged/$target
  rm -rf "$merged" && mkdir -p "$merged"
  # shellcheck disable=SC2046
  "$build/${target}_fuzz" -merge=1 $(options "$target") "$merged" "$build/corpus/$target" > "$build/$target.merge.log" 2>&1
  rm -rf "$kept" && mkdir -p "$kept" && cp "$merged"/* "$kept"/
  echo "$target: $(ls "$kept" | wc -l) inputs kept ($(du -sh "$kept" | cut -f1))"
}

case "${1:-}" in
  --check) libfuzzer_available; exit ;;
  --minimise)
    shift
    mapfile -t chosen < <(targets "$@")
    build "${chosen[@]}"
    for target in "${chosen[@]}"; do minimise "$target"; done
    exit ;;
esac

mapfile -t chosen < <(targets "$@")
build "${chosen[@]}"
pids=()
for target in "${chosen[@]}"; do
  seed "$target"
  run "$target" & pids+=($!)
done
failed=0
for index in "${!chosen[@]}"; do
  target=${chosen[$index]}
  if wait "${pids[$index]}"; then status=clean; else status=FAULT; failed=1; fi
  stats=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$build/$target.log" | tail -1 || true)
  echo "$target: $status  $stats  (log: $build/$target.log)"
done
# Slow inputs are noted there too, but only a crash, a leak, a time-out or running out of
# memory is a fault.
for target in "${chosen[@]}"; do
  faults=$(ls "$build/findings/$target" | grep -E '^(crash|leak|timeout|oom)-' || true)
  if [ -n "$faults" ]; then
    echo "$target: faults in $build/findings/$target:" && echo "$faults"
    failed=1
  fi
done
exit $failed
