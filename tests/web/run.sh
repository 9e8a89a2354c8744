#!/usr/bin/env bash
# run.sh VELMO TEXT_REFERENCE: builds the web page (make web) and runs its tests in Chromium,
# against the native program VELMO's headless runs. Where Emscripten, Chromium or the npm
# packages (npm ci) are missing the tests are skipped (status 77); in CI that is a failure.
set -euo pipefail
source_dir=${VELMO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

missing=()
command -v em++ >/dev/null || missing+=("emscripten")
command -v chromium >/dev/null || missing+=("chromium")
command -v node >/dev/null || missing+=("node")
[ -d "$source_dir/node_modules/puppeteer-core" ] || missing+=("puppeteer-core (npm ci)")
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAILED: the web page's browser tests cannot run here, missing: ${missing[*]}" >&2
    exit 1
  fi
  echo "SKIPPED: the web page's browser tests need ${missing[*]}"
  exit 77
fi

# A make of its own, not a part of the make that runs the test suite.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$source_dir" web JOBS="${JOBS:-6}"
VELMO_WEB_BUILD="$source_dir/build-web" VELMO_NATIVE="$1" VELMO_TEXT_REFERENCE="$2" \
  exec node --test "$source_dir/tests/web/page_test.mjs"
