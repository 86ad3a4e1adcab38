# Installing onto the box, and the release archive.
#
# The plug-in and morvane-check go to the box's plug-in directory below the install prefix,
# which stands for the box's root: the default prefix of the ppc preset is a copy of that tree
# under build/, and --prefix points it at a mounted box instead. The INSTALL text and the list of
# what the plug-in needs from the host belong in the archive only, so a plain install puts
# nothing else onto the box.
set(MORVANE_PLUGIN_DIR lib/kovrin/plugins CACHE STRING
    "The box's plug-in directory, relative to the install prefix")
if(IS_ABSOLUTE "${MORVANE_PLUGIN_DIR}")
    message(FATAL_ERROR "MORVANE_PLUGIN_DIR must be relative to the install prefix, "
                        "not ${MORVANE_PLUGIN_DIR}")
endif()

# The check a box owner runs on the box, with the box's C library floor written in.
string(REGEX REPLACE "^GLIBC_" "" MORVANE_GLIBC_FLOOR "${MORVANE_MAX_GLIBC}")
set(MORVANE_CHECK_SCRIPT ${CMAKE_BINARY_DIR}/morvane-check)
configure_file(${CMAKE_SOURCE_DIR}/box/morvane-check.in ${MORVANE_CHECK_SCRIPT} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

# What the plug-in for the box needs from the host, read off the built file each time it is
# built, with the C++ runtime version each runtime symbol came in (from the runtime the cross
# compiler links against). Only the box's archive carries it.
set(MORVANE_HOST_NEEDS ${CMAKE_BINARY_DIR}/HOST-NEEDS)
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so.6
                    OUTPUT_VARIABLE MORVANE_CXX_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_custom_command(OUTPUT ${MORVANE_HOST_NEEDS}
        COMMAND ${MORVANE_PYTHON} ${CMAKE_SOURCE_DIR}/tests/elf/list_host_needs.py
                --cxx-runtime ${MORVANE_CXX_RUNTIME} $<TARGET_FILE:morvane> ${MORVANE_HOST_NEEDS}
        DEPENDS morvane ${CMAKE_SOURCE_DIR}/tests/elf/list_host_needs.py
                ${CMAKE_SOURCE_DIR}/tests/elf/plugin_elf.py
        COMMENT "Listing what morvane.so.0 needs from the host")
    add_custom_target(morvane_host_needs ALL DEPENDS ${MORVANE_HOST_NEEDS})
endif()

# Both files replace an installed one by a rename, never by writing into it; only the plug-in
# is stripped (with --strip, and in the archive).
install(CODE "include(\"${CMAKE_CURRENT_LIST_DIR}/install_by_rename.cmake\")
              morvane_install_by_rename(\"$<TARGET_FILE:morvane>\" \"${MORVANE_PLUGIN_DIR}\"
                                        \"${CMAKE_STRIP}\")
              morvane_install_by_rename(\"${MORVANE_CHECK_SCRIPT}\" \"${MORVANE_PLUGIN_DIR}\" \"\")"
        COMPONENT plugin)

configure_file(${CMAKE_CURRENT_LIST_DIR}/INSTALL.in ${CMAKE_BINARY_DIR}/INSTALL @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/INSTALL $<$<BOOL:${CMAKE_CROSSCOMPILING}>:${MORVANE_HOST_NEEDS}>
        DESTINATION . COMPONENT notes EXCLUDE_FROM_ALL)

# One archive, stripped, with both components below one top-level directory:
# morvane-VERSION-Linux-powerpc/{INSTALL,HOST-NEEDS,lib/kovrin/plugins/{morvane.so.0,morvane-check}}.
# A build for a host with the older C++ string ABI says so in its name.
set(CPACK_GENERATOR TGZ)
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
if(NOT MORVANE_CXX11_ABI)
    string(APPEND CPACK_SYSTEM_NAME -old-string-abi)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL plugin notes)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
