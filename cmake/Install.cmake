# `cmake --install` lays out the same self-contained program folder the build tree has in bin/
# (executables, Setting.ini, Languages/, Skin/, service/FileServer) under CMAKE_INSTALL_PREFIX,
# because the programs find everything they read beside their own executable. Only the
# desktop's own files (menu entry, icon, AppStream metainfo, manual page) and two command links
# go into the system's shared folders.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /opt/brelvo CACHE PATH "The program folder" FORCE)
endif()
set(BRELVO_SYSTEM_DATA_DIR /usr/share CACHE PATH
    "Where the menu entry, icon, metainfo and manual page go")
set(BRELVO_SYSTEM_BIN_DIR /usr/bin CACHE PATH
    "Where links to brelvo and brelvo-cli go (empty: none)")

set(BRELVO_APP_ID org.brelvo.Brelvo)
set(BRELVO_INSTALL_FOLDER ${CMAKE_INSTALL_PREFIX})
set(BRELVO_VERSION ${PROJECT_VERSION})
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_generated ${CMAKE_BINARY_DIR}/packaging)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION .)

configure_file(${_packaging}/${BRELVO_APP_ID}.desktop ${_generated}/${BRELVO_APP_ID}.desktop @ONLY)
configure_file(${_packaging}/${BRELVO_APP_ID}.metainfo.xml
               ${_generated}/${BRELVO_APP_ID}.metainfo.xml @ONLY)
configure_file(${_packaging}/brelvo-cli.1.in ${_generated}/brelvo-cli.1 @ONLY)
install(FILES ${_generated}/${BRELVO_APP_ID}.desktop
        DESTINATION ${BRELVO_SYSTEM_DATA_DIR}/applications)
install(FILES ${_generated}/${BRELVO_APP_ID}.metainfo.xml
        DESTINATION ${BRELVO_SYSTEM_DATA_DIR}/metainfo)
install(FILES ${_generated}/brelvo-cli.1 DESTINATION ${BRELVO_SYSTEM_DATA_DIR}/man/man1)
foreach(size 48 128)
    install(FILES ${_packaging}/brelvo-${size}.png
            DESTINATION ${BRELVO_SYSTEM_DATA_DIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${BRELVO_APP_ID}.png)
endforeach()

# The links resolve to the program folder, which is where /proc/self/exe leads the programs.
if(BRELVO_SYSTEM_BIN_DIR)
    set(_programs brelvo-cli)
    if(BRELVO_BUILD_GUI)
        list(APPEND _programs brelvo)
    endif()
    file(MAKE_DIRECTORY ${_generated}/links)
    foreach(program ${_programs})
        file(CREATE_LINK ${CMAKE_INSTALL_PREFIX}/${program} ${_generated}/links/${program} SYMBOLIC)
        install(FILES ${_generated}/links/${program} DESTINATION ${BRELVO_SYSTEM_BIN_DIR})
    endforeach()
endif()

# The capabilities: CAP_NET_RAW lets brelvo and brelvo-cli send the ARP frame of a search,
# CAP_NET_BIND_SERVICE lets FileServer bind port 69 as the user who runs the window (who can
# then always stop it). A root install into the live folder sets them; a staged install (DESTDIR,
# as CPack does) leaves them to the package's postinst. Runs after the subdirectories' rules.
install(CODE [[
    set(_folder "${CMAKE_INSTALL_PREFIX}")
    set(_capabilities "cap_net_raw+ep brelvo" "cap_net_raw+ep brelvo-cli"
        "cap_net_bind_service+ep service/FileServer")
    if(NOT "$ENV{DESTDIR}" STREQUAL "")
        message(STATUS "Staged install: the capabilities are set when the package is installed")
    else()
        foreach(_entry IN LISTS _capabilities)
            separate_arguments(_pair UNIX_COMMAND "${_entry}")
            list(GET _pair 0 _capability)
            list(GET _pair 1 _program)
            if(NOT EXISTS "${_folder}/${_program}")
                continue()
            endif()
            execute_process(COMMAND setcap "${_capability}" "${_folder}/${_program}"
                RESULT_VARIABLE _result ERROR_QUIET)
            if(_result EQUAL 0)
                message(STATUS "Capability ${_capability}: ${_folder}/${_program}")
            else()
                message(WARNING "${_program} could not be given ${_capability}; as root run: "
                    "setcap ${_capability} ${_folder}/${_program}")
            endif()
        endforeach()
    endif()
]])
