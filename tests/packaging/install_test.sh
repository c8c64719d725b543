#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a
# user, and checks what a desktop needs of it: exactly the expected files, the
# menu entry and the software-centre description accepted by their validators
# and pointing at the installed program and icon, icons of the sizes their
# folders name, a help contents page whose links all resolve, tovalin-cli's
# --version and --help run from the prefix, a manual page that renders without
# warnings and names every option; then the installed programs at work: the
# data folder chosen by the layout, and the menu entry's command used as an
# ordinary user (installed_window.sh).
#   install_test.sh BUILD_DIR SOURCE_DIR FCCGEN
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR FCCGEN" >&2
  exit 2
fi
build=$1
source_dir=$(cd "$2" && pwd)
fccgen=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
require_tools desktop-file-validate appstreamcli groff file Xvfb xdotool runuser

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }
id=org.tovalin.Tovalin
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml

# Exactly the expected files, no more.
"$here/expected_files.sh" "$source_dir" | sort >"$work/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/installed"
if ! diff -u "$work/expected" "$work/installed" >"$work/files.diff"; then
  fail "the installed files differ from the expected ones (- missing, + unexpected):"
  cat "$work/files.diff" >&2
fi
for program in Tovalin tovalin-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
[ -s "$prefix/share/tovalin/names.dat" ] || fail "share/tovalin/names.dat is empty"
cmp -s "$source_dir/app/system/names.dat" "$prefix/share/tovalin/names.dat" ||
  fail "share/tovalin/names.dat is not app/system/names.dat"

# The validators, on the installed files; validate-tree also finds the menu
# entry that the metainfo launches.
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli rejects $id.metainfo.xml"

# The menu entry starts the installed program and shows the installed icon.
desktop_key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_line=$(desktop_key Exec)
exec_program=${exec_line%% *}
[ -x "$prefix/bin/$exec_program" ] || fail "Exec=$exec_line names no program in bin/"
[ "$(desktop_key Icon)" = "$id" ] || fail "Icon=$(desktop_key Icon) is not $id"

# Each PNG icon has the size of its folder.
for png in "$prefix"/share/icons/hicolor/*x*/apps/$id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file "$png" | grep -q "PNG image data, ${size/x/ x }," ||
    fail "$png is not a ${size} PNG: $(file -b "$png")"
done

# The help's contents page links to every page, and every link leads to an
# installed page.
help_dir=$prefix/share/tovalin/help
links=$(grep -o 'href="[^"]*"' "$help_dir/contents.htm" | sed 's/^href="//; s/"$//' | sort -u)
for link in $links; do
  [ -f "$help_dir/${link%%#*}" ] || fail "contents.htm links to $link, which is not installed"
done
for page in "$source_dir"/app/help/*.htm; do
  grep -qx "${page##*/}" <<<"$links" || fail "contents.htm does not link to ${page##*/}"
done

# tovalin-cli from the prefix: the version of the package, help for each command.
cli=$prefix/bin/tovalin-cli
version=$("$cli" --version) || fail "tovalin-cli --version exits with $?"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$version" = "tovalin-cli $release" ] ||
  fail "tovalin-cli --version prints '$version', the metainfo's newest release is $release"
"$cli" --help >"$work/help.txt" || fail "tovalin-cli --help exits with $?"
commands=$(sed -n '/^Subcommands:$/,/^$/s/^  \([a-z-]*\) .*/\1/p' "$work/help.txt")
for command in build lookup search similar; do
  grep -qx "$command" <<<"$commands" || fail "tovalin-cli --help lists no '$command' command"
done
grep -q '^Examples:$' "$work/help.txt" || fail "tovalin-cli --help shows no examples"
for command in $commands; do
  "$cli" "$command" --help >"$work/help_$command.txt" ||
    fail "tovalin-cli $command --help exits with $?"
  grep -q '^Examples:$' "$work/help_$command.txt" ||
    fail "tovalin-cli $command --help shows no examples"
done

# The manual page renders without warnings and names every option of every command.
man_page=$prefix/share/man/man1/tovalin-cli.1.gz
gzip -dc "$man_page" | groff -man -Tascii -P-cbou -rLL=200n -ww >"$work/man.txt" 2>"$work/man.err" ||
  fail "groff cannot render the manual page"
if [ -s "$work/man.err" ]; then
  fail "groff warns about the manual page:"
  cat "$work/man.err" >&2
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS EXAMPLES; do
  grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section section"
done
options=$(cat "$work"/help*.txt | grep -o -- '--[a-z][a-z-]*' | sort -u)
for option in $options; do
  grep -q -- "$option" "$work/man.txt" || fail "the manual page does not mention $option"
done
for command in $commands; do
  grep -q "tovalin-cli $command" "$work/man.txt" || fail "the manual page has no $command command"
done

# The layout, not write permission, makes the program installed: root may
# write into the prefix, yet tovalin-cli keeps its files in the data folder
# (here the default one under HOME).
HOME=$work/root-home XDG_DATA_HOME='' "$cli" lookup W1AW >/dev/null 2>&1 && status=0 || status=$?
[ "$status" -eq 3 ] || fail "tovalin-cli lookup before any build exits with $status, not 3"
[ -d "$work/root-home/.local/share/tovalin/FCCdatabase" ] ||
  fail "tovalin-cli made no ~/.local/share/tovalin/FCCdatabase"
[ ! -e "$prefix/bin/FCCdatabase" ] || fail "tovalin-cli made FCCdatabase/ in the prefix's bin/"

# The menu entry's command, run as an ordinary user on a virtual X server
# with the prefix read-only: start, build, lookup, help, Quit, tovalin-cli.
chmod 755 "$work"
chmod -R a-w "$prefix"
mkdir "$work/user"
bash "$source_dir/tests/widgets/run_under_xvfb.sh" \
  bash "$here/installed_window.sh" "$prefix" "$fccgen" "$work/user" "$exec_program" ||
  fail "the installed program as an ordinary user (above)"

finish "The installation in a temporary prefix passed every check."
