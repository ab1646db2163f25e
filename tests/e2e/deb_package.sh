#!/bin/bash
# cpack makes the Debian package from the install rules: its control fields
# name the project's version and every package the programs need, it holds
# the programs, the supplied files, the desktop entry, the icon and the manual
# pages under /usr, and what dpkg unpacks from it works where it lands.
# Usage: deb_package.sh KESTREL_SCRIPT SOURCE_DIR
set -euo pipefail
build="$(realpath "$(dirname "$(dirname "$1")")")"
source_dir="$2"
# The real path: the programs find their files from their own real location.
work="$(realpath "$(mktemp -d)")"
export XDG_CONFIG_HOME="$work/config"
source "$(dirname "$0")/peers/demo_host.sh"
# cpack installs through the build's install script, which records what it
# installed in the build directory; the record of an earlier install is put back.
manifest="$build/install_manifest.txt"
[ ! -e "$manifest" ] || cp -p "$manifest" "$work/manifest"
restore_manifest() {
    if [ -e "$work/manifest" ]; then cp -p "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
}
trap 'kill ${demo_host_pid:-} 2>/dev/null || true; wait ${demo_host_pid:-} 2>/dev/null || true
      restore_manifest; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# cpack's staging tree goes to the scratch directory with the package, so the
# build directory keeps only what it had.
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }

version="$(sed -n 's/^project(kestrel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
[ -n "$version" ] || fail "no version in the project() line"
arch="$(dpkg --print-architecture)"
deb="$work/out/kestrel_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no kestrel_${version}_${arch}.deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kestrel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = net ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[[ "$(field Description)" == *"IBM 3278"* ]] || fail "the description does not say what Kestrel is"

# Depends names each package by itself, with or without a version.
depends=" $(field Depends | sed 's/ *([^)]*)//g; s/,/ /g') "
depends_on() { [[ "$depends" == *" $1 "* ]]; }
for package in fonts-liberation xdg-utils; do
    depends_on "$package" || fail "Depends lacks $package: $(field Depends)"
done

# The files, owned by root, all under /usr.
dpkg-deb -c "$deb" >"$work/contents"
awk '$2 != "root/root" {print; bad=1} END {exit bad}' "$work/contents" ||
    fail "files not owned by root"
awk '$6 !~ /^\.\/(usr\/.*)?$/ {print; bad=1} END {exit bad}' "$work/contents" ||
    fail "files outside /usr"
expected=(usr/bin/kestrel usr/bin/kestrel-script usr/bin/kestrel-demo-host
          usr/share/applications/kestrel.desktop usr/share/icons/hicolor/scalable/apps/kestrel.svg
          usr/share/man/man1/kestrel.1.gz usr/share/man/man1/kestrel-script.1.gz)
while IFS= read -r file; do
    expected+=("usr/share/kestrel/${file#"$source_dir/data/"}")
done < <(find "$source_dir/data" -type f)
for file in "${expected[@]}"; do
    grep -q " \./$file\$" "$work/contents" || fail "not in the package: $file"
done
for program in kestrel kestrel-script kestrel-demo-host; do
    grep -q "^-rwxr-xr-x .* \./usr/bin/$program\$" "$work/contents" || fail "$program is not executable"
done

root="$work/root"
dpkg -x "$deb" "$root"
for program in kestrel kestrel-script kestrel-demo-host; do
    sections="$(objdump -h "$root/usr/bin/$program")"
    [[ "$sections" == *.text* && "$sections" != *.debug_info* ]] || fail "$program is not stripped"
done

# Every library the programs link comes from a package that Depends names:
# dpkg knows each library by the path it installed, which may differ from the
# loader's in the /usr prefix.
owner() {
    local path
    for path in "$1" "$(realpath "$1")" "$(realpath "$1" | sed 's|^/usr/|/|')"; do
        dpkg -S "$path" 2>/dev/null | sed -n '1s/[:,].*//p' | grep . && return 0
    done
    return 1
}
for program in kestrel kestrel-script kestrel-demo-host; do
    ldd "$root/usr/bin/$program" >"$work/ldd"
    needed="$(objdump -p "$root/usr/bin/$program" | awk '$1 == "NEEDED" {print $2}')"
    [[ "$needed" == *libc.so.6* ]] || fail "$program: no libraries read"
    for library in $needed; do
        path="$(awk -v lib="$library" '$1 == lib && $2 == "=>" {print $3}' "$work/ldd")"
        [ -n "$path" ] || fail "$program: $library not found"
        package="$(owner "$path")" || fail "$program: no package holds $path"
        depends_on "$package" || fail "$program links $library of $package, not in Depends: $(field Depends)"
    done
done

# The unpacked programs work from where they are, with the supplied files
# beside them: the key map in use is the unpacked one.
start_demo_host "$root/usr/bin/kestrel-script" "$work" -query-wait 60
cd "$work"
"$root/usr/bin/kestrel-script" -model 2 >"$work/session" 2>&1 <<EOF || { cat "$work/session"; fail "a command failed"; }
get keyname
connect 127.0.0.1:$demo_port
wait 30
screen
EOF
grep -qxF "keyname=$root/usr/share/kestrel/tnkeys.map" "$work/session" ||
    { cat "$work/session"; fail "the key map is not the unpacked one"; }
grep -qF "KESTREL DEMO HOST - LOGON" "$work/session" || { cat "$work/session"; fail "no logon panel"; }

# The manual pages render without a warning.
for page in kestrel kestrel-script; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" \
        >"$work/page" 2>"$work/man.err"
    [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man warns about $page.1"; }
    grep -q "^SYNOPSIS" "$work/page" || fail "$page.1 has no synopsis"
done
echo "deb package ok"
