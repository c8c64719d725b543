#!/usr/bin/env bash
# Prints, one a line and relative to the installation prefix, every file that
# an installation of Tovalin holds: the programs, the read-only data beside
# them in share/tovalin, the desktop integration files and the manual page.
#   expected_files.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
id=org.tovalin.Tovalin
cat <<LIST
bin/Tovalin
bin/tovalin-cli
share/tovalin/Tovalin.chm
share/tovalin/names.dat
share/tovalin/help/contents.htm
share/applications/$id.desktop
share/metainfo/$id.metainfo.xml
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/tovalin-cli.1.gz
LIST
for size in 16 22 24 32 48 64 128 256; do
  echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
done
# The HTML help: every page and style sheet of the help sources.
for page in "$source_dir"/app/help/*.htm "$source_dir"/app/help/*.css; do
  echo "share/tovalin/help/${page##*/}"
done
