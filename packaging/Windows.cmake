# What Windows users download: one zip with the program, a short read-me and the licence,
# in a folder of the package's name. The texts get Windows line ends, which every Notepad
# shows. Included from ui/win32, where the program is defined.
#   cmake --build BUILD_DIR --target package    writes BUILD_DIR/ntpclock-VERSION-win32.zip
install(TARGETS ntpclock RUNTIME DESTINATION .)
# The read-me's title, underlined to its own length whatever the version.
set(readme_title "NTP Clock ${PROJECT_VERSION} for Windows")
string(LENGTH "${readme_title}" length)
string(REPEAT "=" ${length} readme_underline)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README-Windows.txt ${CMAKE_CURRENT_BINARY_DIR}/packaging/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/packaging/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/README.txt ${CMAKE_CURRENT_BINARY_DIR}/packaging/LICENSE.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ntpclock)
set(CPACK_PACKAGE_VENDOR "the ntpclock developers")
set(CPACK_STRIP_FILES ON)
include(CPack)
