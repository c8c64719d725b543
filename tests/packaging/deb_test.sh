#!/usr/bin/env bash
# Builds the .deb with CPack (into a temporary folder, not the build folder)
# and checks it: installed under /usr it holds exactly the files of an
# installation, its programs are stripped, and its Depends name the libraries
# found by dpkg-shlibdeps, the Qt platform plugins that a window needs and
# xdg-utils for opening the help.
#   deb_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps file

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made no single .deb:" >&2
  cat "$work/cpack.log" >&2
  exit 1
fi
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = tovalin ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture)"
dpkg-deb -x "$deb" "$work/root"
version=$("$work/root/usr/bin/tovalin-cli" --version) || fail "the packaged tovalin-cli does not run"
[ "$(field Version)" = "${version#tovalin-cli }" ] ||
  fail "Version: $(field Version), but the packaged program says '$version'"

# The files: those of an installation, under /usr.
"$here/expected_files.sh" "$source_dir" | sed 's|^|usr/|' | sort >"$work/expected"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort \
  >"$work/packaged"
if ! diff -u "$work/expected" "$work/packaged" >"$work/files.diff"; then
  fail "the packaged files differ from an installation's (- missing, + unexpected):"
  cat "$work/files.diff" >&2
fi

# Stripped programs.
for program in Tovalin tovalin-cli; do
  file "$work/root/usr/bin/$program" | grep -q ', stripped' ||
    fail "usr/bin/$program is not stripped"
done

# Depends: the fixed ones and what dpkg-shlibdeps found in the programs.
depends=$(field Depends)
echo "Depends: $depends"
for package in qt6-qpa-plugins xdg-utils libc6 'libqt6widgets6(t64)?' 'libqt6gui6(t64)?' \
  'libqt6core6(t64)?' 'libstdc\+\+6'; do
  grep -Eq "(^|, )$package( \([^)]*\))?(,|$)" <<<"$depends" ||
    fail "Depends does not name $package"
done
grep -Eq 'libc6 \(>= [0-9]' <<<"$depends" || fail "Depends gives libc6 no minimum version"

finish "The .deb passed every check: $(basename "$deb")"
