#!/usr/bin/env bash
# make install as a packager checks it: installs the build tree into a
# temporary DESTDIR with the default prefix, then checks the file list, the
# desktop entry, the metainfo, the icons, the manual page, and the installed
# program's --version, --help and refusal of anything else (status 2, no
# window, no settings file, no lock file, no display needed).
#   install_tree_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
source "$(dirname "$0")/installed_files.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
DESTDIR=$root cmake --install "$build" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install failed"; }
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[[ $prefix == /usr/local ]] || fail "the default prefix is $prefix, not /usr/local"

# The file list: exactly what a packager expects, nothing more.
diff -u <(installed_files "$prefix" "$id") <(cd "$root" && find . -type f -o -type l | sed 's/^\.//' | LC_ALL=C sort) ||
  fail "the installed files differ from the expected list (- expected, + installed)"
p=$root$prefix

# The desktop entry: valid without a single warning, and naming what was
# installed with it.
desktop=$p/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate warns: $out"
key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(key Exec) == ravireda && $(key TryExec) == ravireda ]] || fail "Exec/TryExec do not run ravireda: $(key Exec)"
[[ $(key Terminal) == false ]] || fail "the entry would open a terminal"
[[ $(key Icon) == "$id" ]] || fail "Icon=$(key Icon) is not the installed icon $id"
[[ -n $(key Keywords) && $(key Categories) == *Amusement* ]] || fail "no Keywords, or Categories without Amusement"

# The metainfo: valid, launching the installed entry, its newest release the
# program's version.
metainfo=$p/share/metainfo/$id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$p" 2>&1) || fail "appstreamcli validate-tree: $out"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "the metainfo's newest release is $newest, not $version"
newest=$(zcat "$p/share/doc/ravireda/changelog.gz" | sed -n '1s/^ravireda (\([^)]*\)).*/\1/p')
[[ $newest == "$version" ]] || fail "the changelog's newest entry is $newest, not $version"

# The icons: a PNG of its folder's size with transparency, at every size.
for png in "$p"/share/icons/hicolor/*/apps/"$id".png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  what=$(file -b "$png")
  [[ $what == "PNG image data, ${size/x/ x }, 8-bit/color RGBA"* ]] || fail "$png is $what"
done

# The GNOME Shell extension: in the folder of its uuid, serving the program
# installed beside it (no other program named in its metadata).
ext=$p/share/gnome-shell/extensions/pointer@ravireda
grep -q '"uuid": "pointer@ravireda"' "$ext/metadata.json" || fail "the extension's metadata names another uuid"
! grep -q 'ravireda-program' "$ext/metadata.json" || fail "the installed extension serves another program than $prefix/bin/ravireda"
grep -q 'GetConnectionUnixProcessID' "$ext/extension.js" || fail "the installed extension does not check its caller"

# The manual page: read without a warning, in section 6, naming every
# option and the settings file's keys.
man=$p/share/man/man6/ravireda.6.gz
out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null) || fail "man failed: $out"
[[ -z $out ]] || fail "man warns: $out"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man" 2>/dev/null | sed 's/‐//g')
[[ $page == RAVIREDA\(6\)* ]] || fail "the manual page is not RAVIREDA(6)"
for word in --help --version ravireda.ini ravireda.lock XDG_CONFIG_HOME XDG_RUNTIME_DIR DISPLAY "EXIT STATUS" \
            XPOS YPOS WIDTH HEIGHT TYPE TOPMOST colSirome colKurome colWaku colWink; do
  [[ $page == *"$word"* ]] || fail "the manual page does not mention $word"
done

# The installed program's command line, without a display, in a home of its
# own: what it prints where, and its status.
bin=$p/bin/ravireda
home=$tmp/home config=$tmp/config runtime=$tmp/runtime
mkdir -p "$home" "$config" "$runtime"
chmod 700 "$runtime"
run() {  # run STATUS_FILE ARGS...: stdout to $tmp/out, stderr to $tmp/err
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime" \
    "$bin" "${@}" >"$tmp/out" 2>"$tmp/err" || status=$?
  echo "$status"
}
usage="Usage: ravireda [--help | --version]"

for arg in --version -V; do
  [[ $(run "$arg") == 0 ]] || fail "ravireda $arg: status $(run "$arg"): $(cat "$tmp/err")"
  [[ $(cat "$tmp/out") == "ravireda $version" && ! -s $tmp/err ]] || fail "ravireda $arg printed '$(cat "$tmp/out")'"
done
for arg in --help -h; do
  [[ $(run "$arg") == 0 ]] || fail "ravireda $arg: status not 0: $(cat "$tmp/err")"
  [[ ! -s $tmp/err ]] || fail "ravireda $arg wrote to stderr: $(cat "$tmp/err")"
  grep -qxF "$usage" "$tmp/out" || fail "ravireda $arg: no usage line"
  grep -qF "$config/ravireda.ini" "$tmp/out" || fail "ravireda $arg does not name the settings file $config/ravireda.ini"
  grep -qF "man 6 ravireda" "$tmp/out" || fail "ravireda $arg does not point to the manual"
done
# Without XDG_CONFIG_HOME the settings file is in ~/.config.
out=$(env -u XDG_CONFIG_HOME HOME="$home" "$bin" --help)
[[ $out == *"Settings file: $home/.config/ravireda.ini"* ]] || fail "--help without XDG_CONFIG_HOME: $out"

# Anything else: the usage on stderr, status 2, nothing on stdout.
for args in "--bogus" "-x" "--help=yes" "eyes" "--help --bogus" "--version extra" "-- --help"; do
  read -ra argv <<<"$args"
  status=$(run "${argv[@]}")
  [[ $status == 2 ]] || fail "ravireda $args: status $status, not 2"
  [[ ! -s $tmp/out ]] || fail "ravireda $args wrote to stdout: $(cat "$tmp/out")"
  grep -qxF "$usage" "$tmp/err" || fail "ravireda $args: no usage on stderr: $(cat "$tmp/err")"
  grep -qF "'${argv[0]}'" "$tmp/err" || grep -qF "'${argv[1]:-}'" "$tmp/err" || fail "ravireda $args does not name the argument"
done
# None of those runs started the program: no settings file, no lock file.
leftovers=$(find "$home" "$config" "$runtime" -mindepth 1)
[[ -z $leftovers ]] || fail "the command line runs left files behind: $leftovers"
echo "install tree under $prefix: ok"
