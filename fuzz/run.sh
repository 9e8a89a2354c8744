#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs them all at
# once, each for FUZZ_SECONDS (default 60) with FUZZ_WORKERS processes (default 1).
#   fuzz/run.sh [TARGET...]      run (every fuzz/*_fuzz.cpp when none is named)
#   fuzz/run.sh --check          exit 0 when clang can build libFuzzer programs here
#   fuzz/run.sh --minimise [TARGET...]
#                                merge each working corpus into the grown corpus, keeping
#                                only the inputs that add coverage, and commit it on the
#                                branch FUZZ_CORPUS_BRANCH (default fuzz-corpus)
#   fuzz/run.sh --seeds [TARGET...]
#                                choose fuzz/corpus/NAME anew: the FUZZ_SEEDS (default 40)
#                                inputs of the grown corpus that reach the most code
# Each target's working corpus is build-fuzz/corpus/NAME, seeded from fuzz/corpus/NAME (a
# few dozen inputs chosen for coverage), tests/regress/NAME and the grown corpus NAME/ on
# the branch, when the repository has it; without it, from the GIF corpus at
# VELMO_GIF_CORPUS (the display flow takes its files, the LZW decoder their first image's
# code stream, fuzz/lzw_seeds.py). A fault leaves its input in build-fuzz/findings/NAME/
# and makes the run fail; copy it into tests/regress/NAME/ with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
workers=${FUZZ_WORKERS:-1}
branch=${FUZZ_CORPUS_BRANCH:-fuzz-corpus}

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

# The commit of the grown corpora: the branch, or the remote's copy of it; none without.
grown_commit() {
  local ref
  for ref in "$branch" "origin/$branch"; do
    if git rev-parse --verify --quiet "$ref^{commit}" 2> /dev/null; then return; fi
  done
}

# Extracts the target's grown corpus into DIR; fails when there is none.
grown_corpus() {
  local target=$1 into=$2 commit
  commit=$(grown_commit)
  [ -n "$commit" ] && git cat-file -e "$commit:$target" 2> /dev/null || return 1
  rm -rf "$into" && mkdir -p "$into"
  git archive "$commit" "$target" | tar -x -C "$into" --strip-components=1
}

seed() {
  local target=$1 corpus=$build/corpus/$1
  mkdir -p "$corpus" "$build/findings/$target"
  for from in "fuzz/corpus/$target" "tests/regress/$target"; do
    if [ -d "$from" ]; then cp -n "$from"/* "$corpus"/ 2>/dev/null || true; fi
  done
  # The grown corpus already holds what the GIF corpus adds.
  if grown_corpus "$target" "$build/grown/$target"; then
    cp -n "$build/grown/$target"/* "$corpus"/ 2>/dev/null || true
    return
  fi
  local pictures
  pictures=$(gif_corpus)
  if [ -z "$pictures" ] || compgen -G "$corpus/corpus-*" > /dev/null; then return; fi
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

merge() {
  local target=$1 into=$2 from=$3
  shift 3
  rm -rf "$into" && mkdir -p "$into"
  # shellcheck disable=SC2046
  "$build/${target}_fuzz" -merge=1 "$@" $(options "$target") "$into" "$from" > "$build/$target.merge.log" 2>&1
}

# A work tree of the corpus branch in build-fuzz/, made (with the branch, when the
# repository has none yet) on first use.
corpus_worktree() {
  local tree=$build/$branch
  if [ ! -e "$tree/.git" ]; then
    if git rev-parse --verify --quiet "refs/heads/$branch" > /dev/null; then
      git worktree add --quiet "$tree" "$branch"
    else
      git worktree add --quiet --detach "$tree"
      git -C "$tree" checkout --quiet --orphan "$branch"
      git -C "$tree" rm -rfq .
    fi
  fi
  echo "$tree"
}

minimise() {
  local target=$1 tree=$2
  merge "$target" "$tree/$target" "$build/corpus/$target"
  echo "$target: $(ls "$tree/$target" | wc -l) inputs kept ($(du -sh "$tree/$target" | cut -f1))"
}

choose_seeds() {
  local target=$1 grown=$build/grown/$1
  if ! grown_corpus "$target" "$grown"; then
    echo "$target: no grown corpus on $branch to choose seeds from" >&2
    return 1
  fi
  merge "$target" "$build/merged/$target" "$grown" -merge_control_file="$build/$target.control"
  echo -n "$target: "
  python3 fuzz/choose_seeds.py "$build/$target.control" "${FUZZ_SEEDS:-40}" "fuzz/corpus/$target"
}

case "${1:-}" in
  --check) libfuzzer_available; exit ;;
  --minimise)
    shift
    mapfile -t chosen < <(targets "$@")
    build "${chosen[@]}"
    tree=$(corpus_worktree)
    for target in "${chosen[@]}"; do minimise "$target" "$tree"; done
    git -C "$tree" add -A
    if git -C "$tree" diff --cached --quiet; then echo "$branch: nothing new"; exit; fi
    git -C "$tree" commit --quiet -m "Fuzz corpora merged: ${chosen[*]}"
    echo "$branch: $(git -C "$tree" log --oneline -1)"
    exit ;;
  --seeds)
    shift
    mapfile -t chosen < <(targets "$@")
    build "${chosen[@]}"
    for target in "${chosen[@]}"; do choose_seeds "$target"; done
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
