# Installs the Qt program like any small desktop tool and describes its Debian package.
# Included from ui/qt, where the program and the rendered icon sizes are defined.
include(GNUInstallDirs)

install(TARGETS ntpclock RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/ntpclock.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ntpclock.svg)
foreach(size IN LISTS NTPCLOCK_ICON_SIZES)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/icons/ntpclock-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ntpclock.png)
endforeach()

# The project has no web address and no mail address yet: the package names no home page,
# and its maintainer address is in the ".invalid" domain, which never reaches anyone.
set(NTPCLOCK_APPSTREAM_ID org.example.ntpclock)
set(CPACK_PACKAGE_CONTACT "the ntpclock developers <ntpclock@ntpclock.invalid>")
set(packaging ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# What software centres list.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ntpclock.metainfo.xml.in ${packaging}/${NTPCLOCK_APPSTREAM_ID}.metainfo.xml
               @ONLY)
install(FILES ${packaging}/${NTPCLOCK_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# What every Debian package carries: its licence in Debian's copyright format, a
# changelog and a manual page, the last two compressed without a name or time in them.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(copyright_holders "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licence_terms "${licence}")
string(STRIP "${licence_terms}" licence_terms)
string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
string(REPLACE "\n" "\n " licence_terms "${licence_terms}")
file(CONFIGURE OUTPUT ${packaging}/copyright CONTENT "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ntpclock

Files: *
Copyright: ${copyright_holders}
License: MIT
 ${licence_terms}
")
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${packaging}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ntpclock.1 ${packaging}/man/ntpclock.1 @ONLY)
set(compressed)
foreach(file changelog man/ntpclock.1)
  add_custom_command(OUTPUT ${packaging}/${file}.gz
                     COMMAND gzip -9nkf ${packaging}/${file}
                     DEPENDS ${packaging}/${file}
                     VERBATIM)
  list(APPEND compressed ${packaging}/${file}.gz)
endforeach()
add_custom_target(ntpclock_package_docs ALL DEPENDS ${compressed})
install(FILES ${packaging}/copyright ${packaging}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging}/man/ntpclock.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ntpclock)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shows a network time server's clock at UTC+8")
# Lines of at most 80 characters, as Debian's package tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "A one-window network clock: type the host name, IPv4 or IPv6 address of a"
       "time server and press 'Get time', and the program asks that server once over"
       "SNTP and shows its time at UTC+8 in your regional date and time format."
       "Typed as nts://HOST, the server is asked over Network Time Security"
       "(RFC 8915), and only a time it has authenticated is shown."
       "It only displays the time and never sets the computer's clock.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the Qt 6 libraries and GnuTLS; the X11 platform plugin and the fonts
# are loaded at run time, so they are named here. Minimal systems and containers lack all
# three, and the "ntp" service's port, which comes from /etc/services. An nts:// server's
# certificate is checked against the trusted certificates of ca-certificates, which
# GnuTLS reads at run time. Without a Chinese font the
# window's texts are boxes; Noto keeps the layout as designed, WenQuanYi is small. Qt's
# Wayland plugin gives a Wayland desktop the native, sharp window instead of XWayland's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "netbase, ca-certificates, qt6-qpa-plugins, fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-wayland")
include(CPack)
