#!/usr/bin/env bash
# tools/ensure-packages.sh against a fake dpkg-query, apt-get, id and sudo: nothing done
# when everything is there, the missing packages installed as root, the apt line and a
# failure otherwise, with sudo only where there is one.
set -euo pipefail
source "$(dirname "$0")/check.sh"
script=$source_dir/tools/ensure-packages.sh

fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
mkdir "$fake/bin"
# dpkg-query -W -f=FORMAT NAME...: a status line for each name in $fake/status
# ("ii NAME" installed, "rc NAME" removed with its settings kept), an error for the rest.
cat >"$fake/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
shift 2
status=0
for name; do
  line=$(grep -E "^[a-z]{2} $name\$" "$FAKE/status") && echo "$line" || { echo "no packages found matching $name" >&2; status=1; }
done
exit $status
FAKE
# apt-get logs its arguments; install marks the named packages installed.
cat >"$fake/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/apt.log"
args=" $* "
if [[ $args == *" install "* ]]; then
  for word; do [[ $word == -* || $word == install || $word == DPkg::* ]] || echo "ii $word" >>"$FAKE/status"; done
fi
FAKE
cat >"$fake/bin/id" <<'FAKE'
#!/usr/bin/env bash
echo "$FAKE_UID"
FAKE
chmod +x "$fake/bin"/*
export FAKE=$fake PATH=$fake/bin:$PATH

# Installs every package of GROUPS except the ones named after --except, which is
# "rc" (removed) for the first one and unknown for the others.
given() {
  local groups=$1 except=${2:-} package
  : >"$fake/status"; : >"$fake/apt.log"
  for package in $("$script" --list $groups); do
    [[ " $except " == *" $package "* ]] || echo "ii $package" >>"$fake/status"
  done
  set -- $except
  [ $# -gt 0 ] && echo "rc $1" >>"$fake/status"
  return 0
}
run() { set +e; output=$("$script" "$@" 2>&1); status=$?; set -e; }

for uid in 0 1000; do
  FAKE_UID=$uid
  given "build run test"
  run build run test
  check "uid $uid, all present: success" [ $status -eq 0 ]
  check "uid $uid, all present: silent" [ -z "$output" ]
  check "uid $uid, all present: apt-get not called" [ ! -s "$fake/apt.log" ]
done

export FAKE_UID=0
given "build run" "libsdl2-dev fonts-pc"
run build run
check "root, missing: success" [ $status -eq 0 ]
check "root, missing: lists updated first, then one install of exactly the missing" \
  [ "$(cat "$fake/apt.log")" = "-o DPkg::Lock::Timeout=600 update -q
-o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends fonts-pc libsdl2-dev" ]
run build run
check "root, after the install: nothing more done" [ $status -eq 0 -a "$(wc -l <"$fake/apt.log")" -eq 2 ]

# The user's PATH: the fakes and the tools they and the script use, with or without a sudo.
mkdir "$fake/tools" "$fake/sudo"
for tool in bash awk comm sort tr dirname grep; do ln -s "$(command -v $tool)" "$fake/tools/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$fake/sudo/sudo"
chmod +x "$fake/sudo/sudo"
export FAKE_UID=1000
for sudo in with without; do
  given "build run" "libsdl2-dev fonts-pc"
  [ $sudo = with ] && user_path=$fake/bin:$fake/sudo:$fake/tools || user_path=$fake/bin:$fake/tools
  PATH=$user_path run build run
  check "user $sudo sudo, missing: failure" [ $status -ne 0 ]
  check "user $sudo sudo, missing: apt-get not called" [ ! -s "$fake/apt.log" ]
  line="apt-get install --no-install-recommends fonts-pc libsdl2-dev"
  if [ $sudo = with ]; then
    check "user with sudo, missing: the line to type" grep -qxF "  sudo $line" <<<"$output"
  else
    check "user without sudo, missing: the line to type as root" \
      [ "$(grep -c sudo <<<"$output")" -eq 0 -a "$(grep -cxF "  $line" <<<"$output")" -eq 1 ]
    check "user without sudo, missing: says to be root" grep -q "as root" <<<"$output"
  fi
done

given "build run" "$("$script" --list test | cut -d' ' -f1)"
run build run
check "a group not asked for is not checked" [ $status -eq 0 ]
run build nosuchgroup
check "an unknown group: failure" [ $status -ne 0 ]
check "an unknown group: named" grep -q "no group nosuchgroup" <<<"$output"

readme_line=$(grep -oE 'sudo apt-get install --no-install-recommends .*' "$source_dir/README.md" || true)
check "the README's apt line is the list's" \
  [ "$readme_line" = "sudo apt-get install --no-install-recommends $("$script" --list build run)" ]

finish
