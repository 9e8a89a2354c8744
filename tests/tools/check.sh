# shellcheck shell=bash
# Shared by the script tests: check NAME COMMAND... counts a failure when COMMAND fails;
# finish ends with the count. VELMO_SOURCE_DIR is the source tree (ctest sets it).
source_dir=${VELMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
failures=0
check() {
  local name=$1; shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
finish() {
  [ $failures -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
  [ $failures -eq 0 ]
}
