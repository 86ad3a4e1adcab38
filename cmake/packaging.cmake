# Installing onto the box, and the release archive.
#
# The plug-in and morvane-check go to the box's plug-in directory below the install prefix,
# which stands for the box's root: the default prefix of the ppc preset is a copy of that tree
# under build/, and --prefix points it at a mounted box instead. The INSTALL text, the list of
# what the plug-in needs from the host and the licence belong in the archive only, so a plain
# install puts nothing else onto the box.
set(MORVANE_PLUGIN_DIR lib/kovrin/plugins CACHE STRING
    "The box's plug-in directory, relative to the install prefix")
if(IS_ABSOLUTE "${MORVANE_PLUGIN_DIR}")
    message(FATAL_ERROR "MORVANE_PLUGIN_DIR must be relative to the install prefix, "
                        "not ${MORVANE_PLUGIN_DIR}")
endif()

# The toolkit ABI the plug-in is built for: box/host-abi-probe.cpp, compiled as the plug-in is
# (its toolkit and libsigc++ headers, its standard), with GCC's dump of the classes' layouts,
# which HOST-NEEDS turns into the table the probe prints. A compiler without such a dump (not
# GCC) gives HOST-NEEDS without the table.
set(MORVANE_ABI_DUMP ${CMAKE_BINARY_DIR}/host-abi.class)
set(MORVANE_ABI_PROBE ${CMAKE_SOURCE_DIR}/box/host-abi-probe.cpp)
check_cxx_compiler_flag(-fdump-lang-class MORVANE_COMPILER_DUMPS_LANG_CLASS)
check_cxx_compiler_flag(-fdump-class-hierarchy MORVANE_COMPILER_DUMPS_CLASS_HIERARCHY)
if(MORVANE_COMPILER_DUMPS_LANG_CLASS)
    set(abi_dump_option -fdump-lang-class=${MORVANE_ABI_DUMP})
elseif(MORVANE_COMPILER_DUMPS_CLASS_HIERARCHY)
    set(abi_dump_option -fdump-class-hierarchy=${MORVANE_ABI_DUMP})
else()
    set(MORVANE_ABI_DUMP "")
endif()
if(MORVANE_ABI_DUMP)
    add_library(host_abi_layout OBJECT ${MORVANE_ABI_PROBE})
    target_include_directories(host_abi_layout PRIVATE ${MORVANE_TOOLKIT_INCLUDE_DIR})
    target_include_directories(host_abi_layout SYSTEM PRIVATE ${SIGCXX_INCLUDE_DIRS})
    target_compile_options(host_abi_layout PRIVATE ${abi_dump_option})
    set_target_properties(host_abi_layout PROPERTIES
        CXX_STANDARD ${MORVANE_PLUGIN_CXX_STANDARD})
endif()

# What the plug-in was compiled against, for INSTALL and HOST-NEEDS to say what the
# archive fits.
if(NOT toolkit_headers STREQUAL stand_in_headers)
    set(MORVANE_ARCHIVE_HEADERS "the toolkit and libsigc++ headers of the SDK it was built with")
elseif(MORVANE_SIGC12_SOURCE)
    set(MORVANE_ARCHIVE_HEADERS "the stand-in's toolkit headers (host/include) and libsigc++ 1.2")
else()
    set(MORVANE_ARCHIVE_HEADERS "the stand-in's toolkit headers (host/include) and libsigc++ 3")
endif()

# What the plug-in needs from the host, read off the built file each time it is built, with the
# C++ runtime version each runtime symbol came in (from the runtime the compiler links against),
# and the newest of those versions alone, for morvane-check. Only the box's archive carries
# HOST-NEEDS.
set(MORVANE_HOST_NEEDS ${CMAKE_BINARY_DIR}/HOST-NEEDS)
set(MORVANE_RUNTIME_NEEDS ${CMAKE_BINARY_DIR}/cxx-runtime-needs)
set(host_needs_options)
set(host_needs_depends)
if(MORVANE_SANITIZE)
    list(APPEND host_needs_options --allow-sanitizers)
endif()
if(MORVANE_SIGC_LIBRARY_FILE)
    list(APPEND host_needs_options --sigc-library ${MORVANE_SIGC_LIBRARY_FILE})
    list(APPEND host_needs_depends ${MORVANE_SIGC_LIBRARY_FILE})
endif()
if(MORVANE_ABI_DUMP)
    list(APPEND host_needs_options --class-dump ${MORVANE_ABI_DUMP}
                                   --built-against "${MORVANE_ARCHIVE_HEADERS}")
    list(APPEND host_needs_depends host_abi_layout $<TARGET_OBJECTS:host_abi_layout>)
endif()
add_custom_command(OUTPUT ${MORVANE_HOST_NEEDS} ${MORVANE_RUNTIME_NEEDS}
    COMMAND ${MORVANE_PYTHON} -B ${CMAKE_SOURCE_DIR}/tests/elf/list_host_needs.py
            ${host_needs_options} --cxx-runtime ${MORVANE_CXX_RUNTIME}
            --runtime-needs ${MORVANE_RUNTIME_NEEDS} $<TARGET_FILE:morvane> ${MORVANE_HOST_NEEDS}
    DEPENDS morvane ${host_needs_depends} ${CMAKE_SOURCE_DIR}/tests/elf/list_host_needs.py
            ${CMAKE_SOURCE_DIR}/tests/elf/plugin_elf.py
            ${CMAKE_SOURCE_DIR}/tests/elf/class_layout.py
            ${CMAKE_SOURCE_DIR}/tests/elf/plugin-imports.txt
    COMMENT "Listing what morvane.so.0 needs from the host"
    VERBATIM)

# The check a box owner runs on the box, with the box's C library floor and the fix for CR LF
# line ends written in now, and the C++ runtime versions the built plug-in needs once it is
# built (cmake/configure_check.cmake). The fix removes the CR that ends a line (before its line
# feed, or at the end of the file), never one inside a command. It rewrites the command file
# through its name, so a link stays a link and the real file keeps its mode and owner; the copy
# beside it is on storage before the command file is cut, and stays until the rewrite is synced.
string(REGEX REPLACE "^GLIBC_" "" MORVANE_GLIBC_FLOOR "${MORVANE_MAX_GLIBC}")
string(CONCAT MORVANE_CRLF_FIX "(cd /var/kovrin/config && cp morvane.cfg morvane.cfg.crlf && "
       "sync && sed 's/\\r$//' morvane.cfg.crlf > morvane.cfg && sync && rm morvane.cfg.crlf)")
set(MORVANE_CHECK_SCRIPT ${CMAKE_BINARY_DIR}/morvane-check)
set(MORVANE_CHECK_TEMPLATE ${CMAKE_BINARY_DIR}/morvane-check.in)
# Left in place for the build-time pass.
set(MORVANE_CXX_RUNTIME_NEEDS @MORVANE_CXX_RUNTIME_NEEDS@)
configure_file(${CMAKE_SOURCE_DIR}/box/morvane-check.in ${MORVANE_CHECK_TEMPLATE} @ONLY)
add_custom_command(OUTPUT ${MORVANE_CHECK_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${MORVANE_CHECK_TEMPLATE} -DOUTPUT=${MORVANE_CHECK_SCRIPT}
            -DRUNTIME_NEEDS=${MORVANE_RUNTIME_NEEDS}
            -P ${CMAKE_CURRENT_LIST_DIR}/configure_check.cmake
    DEPENDS ${MORVANE_CHECK_TEMPLATE} ${MORVANE_RUNTIME_NEEDS}
            ${CMAKE_CURRENT_LIST_DIR}/configure_check.cmake
    COMMENT "Writing morvane-check with the C++ runtime versions morvane.so.0 needs")
add_custom_target(morvane_box_files ALL DEPENDS ${MORVANE_HOST_NEEDS} ${MORVANE_CHECK_SCRIPT})

# Both files replace an installed one by a rename, never by writing into it; only the plug-in
# is stripped (with --strip, and in the archive).
install(CODE "include(\"${CMAKE_CURRENT_LIST_DIR}/install_by_rename.cmake\")
              morvane_install_by_rename(\"$<TARGET_FILE:morvane>\" \"${MORVANE_PLUGIN_DIR}\"
                                        \"${CMAKE_STRIP}\")
              morvane_install_by_rename(\"${MORVANE_CHECK_SCRIPT}\" \"${MORVANE_PLUGIN_DIR}\" \"\")"
        COMPONENT plugin)

# The archive's name, also the one directory it unpacks into. A build for a host with libsigc++
# 1.2, or with the older C++ string ABI, says so in it.
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
if(MORVANE_SIGC12_SOURCE)
    string(APPEND CPACK_SYSTEM_NAME -sigc-1.2)
endif()
if(NOT MORVANE_CXX11_ABI)
    string(APPEND CPACK_SYSTEM_NAME -old-string-abi)
endif()
set(MORVANE_ARCHIVE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_FILE_NAME ${MORVANE_ARCHIVE_NAME})

set(MORVANE_INSTALL_TEXT ${CMAKE_BINARY_DIR}/INSTALL)
configure_file(${CMAKE_CURRENT_LIST_DIR}/INSTALL.in ${MORVANE_INSTALL_TEXT} @ONLY)
install(FILES ${MORVANE_INSTALL_TEXT} ${MORVANE_HOST_NEEDS} ${MORVANE_ABI_PROBE}
              ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION . COMPONENT notes EXCLUDE_FROM_ALL)

# One archive, stripped, with both components below one top-level directory:
# morvane-VERSION-Linux-powerpc/{INSTALL,HOST-NEEDS,host-abi-probe.cpp,LICENSE,
#                                lib/kovrin/plugins/{morvane.so.0,morvane-check}}.
set(CPACK_GENERATOR TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL plugin notes)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
