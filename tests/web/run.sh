#!/usr/bin/env bash
# run.sh VELMO TEXT_REFERENCE: builds the web page (make web) and runs its tests in Chromium,
# against the native program VELMO's headless runs. Where Emscripten, Chromium or the
# browser driver (which make test installs with npm ci in tests/web) are missing the tests
# are skipped (status 77) with a line that names them; in CI that is a failure.
set -euo pipefail
source_dir=${VELMO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

missing=()
command -v em++ >/dev/null || missing+=("emscripten")
command -v chromium >/dev/null || missing+=("chromium")
command -v node >/dev/null || missing+=("node")
[ -d "$source_dir/tests/web/node_modules/puppeteer-core" ] || missing+=("puppeteer-core (npm ci in tests/web)")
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
VELMO_WEB_PAGE="$source_dir/build-web-page" VELMO_SCREENSHOT="$source_dir/build-web/screenshot.png" VELMO_NATIVE="$1" VELMO_TEXT_REFERENCE="$2" \
  exec node --test --test-concurrency=1 "$source_dir"/tests/web/*_test.mjs
