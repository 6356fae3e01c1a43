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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ntpclock)
set(CPACK_PACKAGE_CONTACT "ntpclock maintainers <ntpclock@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shows a network time server's clock at UTC+8")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the Qt 6 libraries; the X11 platform plugin and the fonts that keep
# the layout stable are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-noto-cjk")
include(CPack)
