#!/usr/bin/env bash
# Builds the Debian package and checks it as a learner's machine would see it: the package
# unpacks, its program starts from the unpacked tree (which it must not change) with a
# fresh learner's folder, its menu entry and AppStream data are valid, and lintian finds
# no errors. Lintian's warnings are printed, not fatal.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cmake --build "$build" --target package_folder >/dev/null
rm -f "$build"/zorvani_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/zorvani_*_amd64.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "no package was made" >&2; exit 1; }
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"

work=$(mktemp -d /tmp/zv-package-XXXXXX)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for f in usr/bin/zorvani usr/share/zorvani/data/m_Data.dat usr/share/zorvani/data/u_Data.dat \
    usr/share/zorvani/MuteData/1.MP3 usr/share/zorvani/Help \
    usr/share/applications/org.zorvani.Zorvani.desktop usr/share/metainfo/org.zorvani.Zorvani.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.zorvani.Zorvani.svg \
    usr/share/icons/hicolor/256x256/apps/org.zorvani.Zorvani.png usr/share/man/man1/zorvani.1.gz; do
    [[ -e $root/$f ]] || fail "missing in the package: /$f"
done
for f in Config.ini Temp Backup data/WZStrList.dat .zvcourse-manifest.json; do
    [[ ! -e $root/usr/share/zorvani/$f ]] || fail "the learner's or the builder's file is in the package: $f"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "computed dependencies are missing"

desktop-file-validate "$root/usr/share/applications/org.zorvani.Zorvani.desktop" || fail "menu entry"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/org.zorvani.Zorvani.metainfo.xml" >/dev/null ||
    fail "AppStream metadata"

# Start from the unpacked tree, read-only, with a learner who has never run the program.
chmod -R a-w "$root"
before=$(cd "$root" && find . -printf '%p %s %T@ %m\n' | sort)
home=$work/home
mkdir -p "$home"
if out=$(env -u ZORVANI_HOME HOME="$home" XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=offscreen \
    timeout 120 "$root/usr/bin/zorvani" --check-start 2>"$work/stderr"); then
    learner="$home/.local/share/Zorvani意大利语/"
    grep -qxF "program folder: $root/usr/share/zorvani/" <<<"$out" || fail "program folder: $out"
    grep -qxF "learner's folder: $learner" <<<"$out" || fail "learner's folder: $out"
    for f in Config.ini data/u_Data.dat data/TempDB.dat Temp; do
        [[ -e $learner$f ]] || fail "not in the learner's folder after the start: $f"
    done
    cmp -s "$learner/data/u_Data.dat" "$root/usr/share/zorvani/data/u_Data.dat" ||
        fail "the learner's library is not the empty one that came with the program"
    # Only the learner's folder, and what the sound server's client library keeps.
    outside=$(cd "$home" && find . ! -type d ! -path './.local/share/Zorvani意大利语/*' ! -path './.config/pulse/*')
    [[ -z $outside ]] || fail "written outside the learner's folder: $outside"
else
    fail "the program did not start: $(tail -5 "$work/stderr")"
fi
after=$(cd "$root" && find . -printf '%p %s %T@ %m\n' | sort)
[[ $before == "$after" ]] || fail "the program changed its installed folder: $(diff <(echo "$before") <(echo "$after") | head -5)"

lintian_out=$(lintian --no-tag-display-limit "$deb" 2>&1 || true)
if grep -q '^E:' <<<"$lintian_out"; then
    fail "lintian errors:"$'\n'"$(grep '^E:' <<<"$lintian_out")"
fi
grep -E '^[WIN]:' <<<"$lintian_out" | sed 's/^/lintian /' || true

if ((failures)); then
    echo "package check: $failures failed" >&2
    exit 1
fi
echo "package check: all passed"
