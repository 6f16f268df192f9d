# A Debian package of the installed layout: `cpack -G DEB` in a build folder (the release preset
# is the one to package). The capabilities cannot travel inside a .deb, so postinst sets them.

set(CPACK_PACKAGE_NAME brelvo)
set(CPACK_PACKAGE_VENDOR "The Brelvo developers")
set(CPACK_PACKAGE_CONTACT "The Brelvo developers <brelvo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME brelvo)
# Staged with DESTDIR, so the program folder (CMAKE_INSTALL_PREFIX) and the system's shared
# folders land in the package where the install step puts them.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The extended description under the summary line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Finds the outdoor wireless devices (bridges, stations, access points, repeaters) of the\n"
    "local Ethernet segment, changes their settings one at a time or in batches, reboots and\n"
    "resets them, upgrades their firmware from its own TFTP server and pairs a station with an\n"
    "access point from a site survey. Includes the command-line tool brelvo-cli.")
# Qt 6, SQLite and libpcap come from the programs' own links (dpkg-shlibdeps); setcap from
# libcap2-bin is what postinst runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
foreach(script postinst prerm)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/${script}.in
                   ${CMAKE_BINARY_DIR}/packaging/debian/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/debian/${script})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
