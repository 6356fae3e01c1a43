#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop needs to find the
# program: the program itself, a valid menu entry naming it and its icon, and the icon in
# every rendered size; then builds the Debian package and checks its Qt 6 dependencies.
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

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
depends=$(dpkg-deb --field "$work"/package/ntpclock_*.deb Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
    case ", $depends," in
    *", $package"[\ ,]*) ;;
    *) echo "the package does not depend on $package: $depends" >&2; exit 1 ;;
    esac
done
echo "installed and packaged: $(dpkg-deb --field "$work"/package/ntpclock_*.deb Package Version | tr '\n' ' ')"
