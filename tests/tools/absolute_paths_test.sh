#!/usr/bin/env bash
# No tracked text file names a place on one machine: a home, work, root or temporary
# directory written out as a path. Shared files are found relative to the source tree or
# through a setting; temporary files through the system's temporary directory.
set -euo pipefail
source "$(dirname "$0")/check.sh"

# A path starts at a slash that follows no word, dot, tilde or variable character (so
# that URLs and "$dir/work" pass) and is one of these folders, alone or with more after it.
path_pattern='(^|[^A-Za-z0-9_.~}$-])/(home|work|tmp|root)([/"'"'"' :;),]|$)'
# The only use allowed: the system temporary folder as the fall-back of TMPDIR in a shell
# default.
allowed_pattern='\$\{TMPDIR:-/tmp\}'

if ! git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $source_dir is not a git work tree, so its tracked files cannot be listed" >&2
    exit 1
  fi
  echo "SKIPPED: $source_dir is not a git work tree"
  exit 0
fi

# -I: binary files (pictures, fuzz inputs) are no text to read paths in.
found=$(cd "$source_dir" && git ls-files -z | xargs -0 grep -InE "$path_pattern" 2>/dev/null |
  grep -vE "$allowed_pattern" || true)
if [ -n "$found" ]; then echo "$found"; fi
check "no tracked file names an absolute home, work, root or temporary path" [ -z "$found" ]

# The pattern itself is checked on lines that must and must not match.
matches() { printf '%s\n' "$1" | grep -qE "$path_pattern" && ! printf '%s\n' "$1" | grep -qE "$allowed_pattern"; }
passes() { ! matches "$1"; }
# The sample lines write a path's first slash as @, so that this file passes itself.
for line in 'corpus=@work/shared/gif-corpus' 'cd @home/someone' '"@tmp/velmo-XXXXXX"' 'HOME=@root' \
  "open('@tmp')" 'x @work'; do
  line=${line/@//}
  check "finds: $line" matches "$line"
done
for line in 'https://example.org/home/page' '$source/../shared/work/x' 'dir=${TMPDIR:-@tmp}' \
  '/usr/share/doc' 'build/tmp/x' '~/work' 'temp_directory_path() / "x"'; do
  line=${line/@//}
  check "passes: $line" passes "$line"
done

finish
