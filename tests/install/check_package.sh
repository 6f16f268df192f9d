#!/usr/bin/env bash
# Builds the Debian package the way a packager does (the release preset: Release, warnings not
# errors, no tests), unpacks it into a scratch root, gives the unpacked programs their
# capabilities with the package's own postinst, and runs the installed programs as an
# unprivileged user inside a namespace pair with the device simulator (run_installed.sh).
#
#   tests/install/check_package.sh [BUILD_DIR]     (default: build-release, from the preset)
#
# Needs root (namespaces, setcap, switching to the user); exits 77 when it cannot have them.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
build_dir=${1:-$source_dir/build-release}

fail() {
    echo "check_package: FAIL: $*" >&2
    exit 1
}

[ "$(id -u)" = 0 ] || { echo "SKIP: needs root (namespaces, setcap, setpriv)" >&2; exit 77; }

if [ $# -eq 0 ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release
fi
(cd "$build_dir" && cpack -G DEB >/dev/null)
package=$build_dir/brelvo.deb
[ -f "$package" ] || fail "cpack made no $package"

scratch=$(mktemp -d /tmp/brelvo-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
root=$scratch/root
folder=$root/opt/brelvo

echo "== the package's control fields"
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libpcap0.8 libcap2-bin; do
    grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed"
done
[ "$(dpkg-deb -f "$package" Package)" = brelvo ] || fail "package name"
dpkg-deb -e "$package" "$scratch/control"
for script in postinst prerm; do
    [ -x "$scratch/control/$script" ] || fail "no executable $script"
    sh -n "$scratch/control/$script" || fail "$script does not parse"
done

echo "== unpacked into $root"
dpkg -x "$package" "$root"
for file in brelvo brelvo-cli service/FileServer Setting.ini Languages/English.lng \
    Languages/Chinese.lng Languages/Language.ini Skin/main_bk.jpg Skin/Application.ico; do
    [ -e "$folder/$file" ] || fail "the program folder lacks $file"
done
for file in usr/share/applications/org.brelvo.Brelvo.desktop \
    usr/share/metainfo/org.brelvo.Brelvo.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/org.brelvo.Brelvo.png \
    usr/share/icons/hicolor/128x128/apps/org.brelvo.Brelvo.png \
    usr/share/man/man1/brelvo-cli.1; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for link in brelvo brelvo-cli; do
    [ "$(readlink "$root/usr/bin/$link")" = "/opt/brelvo/$link" ] || fail "/usr/bin/$link"
done
grep -qx "Exec=/opt/brelvo/brelvo" "$root/usr/share/applications/org.brelvo.Brelvo.desktop" ||
    fail "the menu entry does not start /opt/brelvo/brelvo"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.brelvo.Brelvo.metainfo.xml" ||
        fail "metainfo"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/org.brelvo.Brelvo.desktop" ||
        fail "menu entry"
fi
man --warnings -l -Tutf8 "$root/usr/share/man/man1/brelvo-cli.1" >/dev/null 2>"$scratch/man.log" ||
    fail "manual page"
if [ -s "$scratch/man.log" ]; then cat "$scratch/man.log" >&2; fail "manual page warnings"; fi

echo "== the package's postinst, pointed at the unpacked folder"
sed "s|^folder=.*|folder=$folder|" "$scratch/control/postinst" >"$scratch/postinst"
sh "$scratch/postinst" configure
getcap "$folder/brelvo" | grep -q cap_net_raw=ep || fail "brelvo lacks CAP_NET_RAW"
getcap "$folder/brelvo-cli" | grep -q cap_net_raw=ep || fail "brelvo-cli lacks CAP_NET_RAW"
getcap "$folder/service/FileServer" | grep -q cap_net_bind_service=ep ||
    fail "FileServer lacks CAP_NET_BIND_SERVICE"

echo "== the installed programs as an unprivileged user, in a namespace pair"
tests/net/netns_pair.sh run --devices 4 -- \
    bash tests/install/run_installed.sh "$folder" "$build_dir/bin/brelvo-devsim" "$scratch"
echo "== the package installs and runs"
