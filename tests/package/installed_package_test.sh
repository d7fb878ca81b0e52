#!/usr/bin/env bash
# Builds the Debian package from the built tree, unpacks it into a scratch root and runs the
# installed programs from there: they must find their factory content in the unpacked
# <root>/usr/share/quorvel and write nothing into the install. Checks the package's dependencies
# against the libraries the programs are linked with, the menu entries and the file types.
# Arguments: the build folder, cpack, the version.
set -euo pipefail
build=$1
cpack=$2
version=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The package, made into the scratch folder so a package of the user's build stays as it is.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack could not make the package"
fi
deb=$scratch/out/quorvel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$scratch/out")"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
factory=$root/usr/share/quorvel

for program in quorvel_ex_r7 folioscope quorvel-cli quorvel-send; do
  [ -x "$bin/$program" ] || fail "$program is not in /usr/bin"
done
for file in conf/Quorvel.conf database/quorvelR7.db3 database/addressR7.db3 \
  database/quorvelR7EX.db3 ex_data/quorvelR7EX.db3 ex_data/DataSort_ex.conf \
  dx_data/datasort_dx.conf style/newstyle.nsl; do
  cmp -s "$factory/$file" "$build/bin/$file" || fail "$file differs from the build's or is missing"
done
for style in "$build"/bin/style/*.sle "$build"/bin/style/*.jpg[12]; do
  cmp -s "$style" "$factory/style/$(basename "$style")" || fail "style file $(basename "$style")"
done
[ -d "$factory/part/見積定型" ] && [ -d "$factory/part/特記事項" ] || fail "the parts folders"

# Every library a program names is declared through the package that has it.
depends=$(dpkg-deb -f "$deb" Depends)
for program in "$bin"/*; do
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$program" | awk -v l="$library" '$1 == l { print $3 }')
    [ -n "$path" ] || fail "$(basename "$program") cannot load $library"
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null) ||
      fail "no package has $path"
    owner=${owner%%:*}
    tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$owner" ||
      fail "$(basename "$program") needs $library of $owner, not in Depends: $depends"
  done
done

# The installed programs, with a home of their own in the scratch folder.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data QUORVEL_WORKFOLDER=$scratch/home/work
export QT_QPA_PLATFORM=offscreen
[ "$("$bin/quorvel-cli" --version)" = "quorvel-cli $version" ] || fail "quorvel-cli --version"
sample=$(find "$factory/sampledata" -name '*.est2' | head -n 1)
[ -n "$sample" ] || fail "no sample estimate installed"
totals=$("$bin/quorvel-cli" totals "$sample")
[ -n "$totals" ] && [ "$totals" = "$("$build/bin/quorvel-cli" totals "$sample")" ] ||
  fail "the installed quorvel-cli totals the installed sample otherwise than the build's"
find "$root" -printf '%p %s %T@\n' | sort >"$scratch/install.before"
# The first start fills the work folder and the database folder from the installed factory.
"$bin/quorvel-cli" settings show >/dev/null
work=$QUORVEL_WORKFOLDER
cmp -s "$sample" "$work/quorvel_data/$(basename "$sample")" || fail "sample not copied to the work folder"
cmp -s "$factory/conf/Quorvel.conf" "$work/conf/Quorvel.conf" || fail "settings not copied"
cmp -s "$factory/style/newstyle.nsl" "$work/style/newstyle.nsl" || fail "styles not copied"
[ -s "$XDG_DATA_HOME/harlowe/database/quorvelR7.db3" ] || fail "no estimate database"
find "$root" -printf '%p %s %T@\n' | sort >"$scratch/install.after"
cmp -s "$scratch/install.before" "$scratch/install.after" || fail "a program wrote into the install"

# The menu entries: valid, starting installed programs, with installed icons and known types.
applications=$root/usr/share/applications
mime=$root/usr/share/mime/packages/quorvel.xml
xmllint --noout "$mime" || fail "the file types are not well-formed XML"
for entry in quorvel_ex_r7.desktop folioscope.desktop; do
  desktop-file-validate "$applications/$entry" || fail "$entry does not validate"
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$applications/$entry")
  [ -x "$bin/$exec" ] || fail "$entry starts $exec, which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$applications/$entry")
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry has no icon $icon"
  for type in $(sed -n 's/^MimeType=//p' "$applications/$entry" | tr ';' ' '); do
    grep -q "type=\"$type\"" "$mime" || fail "$entry opens $type, which is not defined"
  done
done
grep -q '^Exec=quorvel_ex_r7 %f$' "$applications/quorvel_ex_r7.desktop" ||
  fail "the estimate program's entry does not pass the file"
# Which type each file name gets once the database is built from the installed definitions.
mkdir -p "$scratch/mime/packages"
cp "$mime" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" 2>/dev/null
for pair in est2:application/x-quorvel-estimate est:application/x-quorvel-estimate-legacy \
  EST:application/x-quorvel-estimate-legacy sle:application/x-quorvel-style; do
  grep -qx "[0-9]*:${pair#*:}:\*\.${pair%%:*}:cs\|[0-9]*:${pair#*:}:\*\.${pair%%:*}" \
    "$scratch/mime/globs2" || fail "*.${pair%%:*} is not ${pair#*:}"
done
echo "the package installs and its programs run from $root"
