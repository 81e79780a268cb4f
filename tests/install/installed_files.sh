# Sourced by the install tests: the files an install puts under PREFIX (one
# per line, sorted), for the application id APP_ID. Only the X11 program
# (the launcher in bin/ and the program it starts), never the headless
# driver or a test.
installed_files() {
  local prefix=$1 id=$2 size
  {
    echo "$prefix/bin/ravireda"
    echo "$prefix/libexec/ravireda/ravireda"
    echo "$prefix/share/applications/$id.desktop"
    echo "$prefix/share/metainfo/$id.metainfo.xml"
    for size in 16 32 48 64 128 256; do
      echo "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    done
    echo "$prefix/share/man/man6/ravireda.6.gz"
    echo "$prefix/share/gnome-shell/extensions/pointer@ravireda/extension.js"
    echo "$prefix/share/gnome-shell/extensions/pointer@ravireda/metadata.json"
    echo "$prefix/share/doc/ravireda/copyright"
    echo "$prefix/share/doc/ravireda/changelog.gz"
  } | LC_ALL=C sort
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
