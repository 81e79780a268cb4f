#!/usr/bin/env bash
# make deb as a packager checks it: packages the build tree with CPack into
# a temporary folder, then checks the control fields, the dependencies
# computed from the binary, the file list under /usr and what lintian says.
# It packages the tree the tests are built in (a debug build), which holds
# the same files as the release build of make deb: building a second tree
# here would take longer than every other test together.
#   debian_package_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
source "$(dirname "$0")/installed_files.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$tmp/ravireda_${version}_$arch.deb
[[ -f $deb ]] || fail "no $(basename "$deb"); cpack made: $(ls "$tmp")"

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
for expect in "Package=ravireda" "Version=$version" "Architecture=$arch" "Section=x11" "Priority=optional"; do
  [[ $(field "${expect%%=*}") == "${expect#*=}" ]] || fail "${expect%%=*} is '$(field "${expect%%=*}")', not '${expect#*=}'"
done
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[[ $(field Homepage) == https://* ]] || fail "no Homepage"
description=$(field Description)
synopsis=$(head -1 <<<"$description")
[[ -n $synopsis && ${#synopsis} -le 80 && $synopsis != [Aa]\ * && $synopsis != *. ]] ||
  fail "the synopsis '$synopsis' is empty, too long, starts with an article or ends with a full stop"
[[ $(wc -l <<<"$description") -ge 4 ]] || fail "the long description is missing"

# The dependencies come from the binaries: every library they need is in
# the package of a dependency. The launcher needs none (static); the
# program it starts needs Qt and the rest.
dpkg-deb -x "$deb" "$tmp/root"
depends=$(field Depends)
launcher=$tmp/root/usr/bin/ravireda program=$tmp/root/usr/libexec/ravireda/ravireda
[[ -z $(objdump -p "$launcher" | awk '$1 == "NEEDED" || $1 == "INTERP"') ]] || fail "the launcher needs libraries"
needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
[[ $needed == *libQt6Widgets* ]] || fail "the program needs no Qt: $needed"
for lib in $needed; do
  [[ $lib == ld-linux* ]] && continue
  path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
  owner=$({ dpkg -S "$path" || dpkg -S "$(readlink -f "$path")"; } 2>/dev/null | head -1 | cut -d: -f1)
  [[ -n $owner ]] || fail "no package holds $lib ($path)"
  [[ ", $depends" == *", $owner "* || ", $depends," == *", $owner,"* ]] || fail "Depends lacks $owner (for $lib): $depends"
done

# The files: the installed set under /usr, owned by root, with the usual modes.
diff -u <(installed_files /usr "$id") <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | LC_ALL=C sort) ||
  fail "the package's files differ from the expected list (- expected, + packaged)"
bad=$(dpkg-deb --contents "$deb" | awk '$2 != "root/root" || ($1 !~ /^d/ && $1 != "-rw-r--r--" && !($1 == "-rwxr-xr-x" && ($6 == "./usr/bin/ravireda" || $6 == "./usr/libexec/ravireda/ravireda"))) || ($1 ~ /^d/ && $1 != "drwxr-xr-x") || $6 !~ /^\.\/usr\//')
[[ -z $bad ]] || fail "files with an unusual owner, mode or place: $bad"
for binary in "$launcher" "$program"; do
  file -b "$binary" | grep -q ', stripped' || fail "the packaged ${binary#"$tmp/root"} is not stripped"
done

# lintian: no error (its warnings and notes are in docs/install.md).
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; fail "lintian reports errors"; }
cat "$tmp/lintian.log" | grep -v 'running with root privileges' || true
echo "$(basename "$deb"): ok"
