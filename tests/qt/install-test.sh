#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop needs to find the
# program: the program itself, a valid menu entry naming it and its icon, the icon in
# every rendered size and valid software-centre metadata; then builds the Debian package
# and checks its dependencies and that lintian finds nothing to report.
#   install-test.sh BUILD_DIR ICON_SIZE...
set -eu
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

test -x "$prefix/bin/ntpclock" || { echo "no program in $prefix/bin" >&2; exit 1; }
entry=$prefix/share/applications/ntpclock.desktop
desktop-file-validate "$entry"
grep -qx 'Exec=ntpclock' "$entry" || { echo "the menu entry does not run ntpclock" >&2; exit 1; }
grep -qx 'Icon=ntpclock' "$entry" || { echo "the menu entry does not name the icon" >&2; exit 1; }

icons=$prefix/share/icons/hicolor
test -s "$icons/scalable/apps/ntpclock.svg" || { echo "no scalable icon" >&2; exit 1; }
for size in "$@"; do
    actual=$(identify -format '%wx%h' "$icons/${size}x${size}/apps/ntpclock.png")
    if [ "$actual" != "${size}x${size}" ]; then
        echo "icon for ${size}x${size} is $actual" >&2
        exit 1
    fi
done

# Offline: a test reaches no address beyond this machine.
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
test -n "$metainfo" || { echo "no metainfo in $prefix/share/metainfo" >&2; exit 1; }
# AppStream 1.0 (Debian 13) warns that the metainfo names no home page. The project has no
# public address yet and names none rather than a made-up one: that one warning is
# accepted; any other error or warning (or a failure without one) still fails. Info and
# pedantic findings are shown and fail neither release's validation.
status=0
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.txt" 2>&1 || status=$?
cat "$work/appstream.txt"
others=$(grep '^[EW]: ' "$work/appstream.txt" | grep -v '^W: [^ ]*: url-homepage-missing$' || true)
if [ -n "$others" ] || { [ "$status" -ne 0 ] && ! grep -q '^W: [^ ]*: url-homepage-missing$' "$work/appstream.txt"; }; then
    echo "the metainfo is not valid (above)" >&2
    exit 1
fi
grep -q '<launchable type="desktop-id">ntpclock.desktop</launchable>' "$metainfo" ||
    { echo "the metainfo does not launch the menu entry" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
depends=$(dpkg-deb --field "$work"/package/ntpclock_*.deb Depends)
# Debian 13 renamed the libraries whose interface changed with the 64-bit time_t
# ("libqt6core6t64"): the same library under its release's name.
depends=$(echo "$depends" | sed 's/\([a-z0-9]\)t64\([ ,]\|$\)/\1\2/g')
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins netbase; do
    case ", $depends," in
    *", $package"[\ ,]*) ;;
    *) echo "the package does not depend on $package: $depends" >&2; exit 1 ;;
    esac
done
# Info tags count too, and the package carries no overrides. Lintian's AppStream check
# (Debian 13's lintian has one, 12's none) repeats appstreamcli's verdict on the same
# metainfo without its findings: the accepted home-page warning makes it fail, and the
# validation above, stricter (pedantic), has judged every other finding already.
suppress=
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    suppress="--suppress-tags appstream-metadata-validation-failed"
fi
# shellcheck disable=SC2086 # $suppress: the option and its value, or nothing
lintian --info --fail-on error,warning,info $suppress "$work"/package/ntpclock_*.deb
echo "installed and packaged: $(dpkg-deb --field "$work"/package/ntpclock_*.deb Package Version | tr '\n' ' ')"
