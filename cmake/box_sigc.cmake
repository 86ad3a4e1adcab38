# libsigc++'s headers for a plug-in built against the box's own toolkit headers: those of the
# libsigc++ the box's host was built with, never the build machine's. MORVANE_SIGC_INCLUDE_DIRS
# names them; without it, pkg-config looks for them in the box's tree only (MORVANE_CROSS_ROOT
# in a cross build), under each libsigc++ module name a box SDK may have, oldest first.
# The library the box's host links is the SDK's too: MORVANE_SIGC_LIBRARY, or the one that
# module's pkg-config file names, or the one built here from MORVANE_SIGC12_SOURCE; the ELF
# check allows the libsigc++ names it exports.
# Sets SIGCXX_INCLUDE_DIRS and MORVANE_SIGC_LIBRARY_FILE, or stops the configuration and says
# what to give.
function(morvane_take_box_sigc_library found)
    if(MORVANE_SIGC_LIBRARY)
        if(NOT EXISTS "${MORVANE_SIGC_LIBRARY}" OR IS_DIRECTORY "${MORVANE_SIGC_LIBRARY}")
            message(FATAL_ERROR "MORVANE_SIGC_LIBRARY is ${MORVANE_SIGC_LIBRARY}, which is no "
                                "file: give the box SDK's libsigc++ shared library.")
        endif()
        set(found "${MORVANE_SIGC_LIBRARY}")
    elseif(NOT found)
        # The library built here from MORVANE_SIGC12_SOURCE, if any.
        set(found "${MORVANE_SIGC_LIBRARY_FILE}")
    endif()
    if(NOT found)
        message(FATAL_ERROR
            "The plug-in is built against the box's toolkit headers "
            "(${MORVANE_TOOLKIT_INCLUDE_DIR}), so the libsigc++ names it may import are those "
            "the box's libsigc++ library exports, but none is known. Give "
            "MORVANE_SIGC_LIBRARY, the box SDK's libsigc++ shared library (such as "
            "libsigc-1.2.so.5).")
    endif()
    message(STATUS "libsigc++ library of the box: ${found}")
    set(MORVANE_SIGC_LIBRARY_FILE "${found}" PARENT_SCOPE)
endfunction()

if(MORVANE_SIGC_INCLUDE_DIRS)
    set(SIGCXX_INCLUDE_DIRS ${MORVANE_SIGC_INCLUDE_DIRS})
    morvane_take_box_sigc_library("")
    return()
endif()

set(box_sigc_modules sigc++-1.2 sigc++-2.0 sigc++-3.0)
set(box_pkg_config_environment --unset=PKG_CONFIG_PATH)
set(box_pkg_config_where "the build machine's pkg-config")
if(CMAKE_CROSSCOMPILING)
    set(box_root "${MORVANE_CROSS_ROOT}")
    file(GLOB box_multiarch_dirs LIST_DIRECTORIES true
         "${box_root}/usr/lib/*/pkgconfig" "${box_root}/lib/*/pkgconfig")
    set(box_pkg_config_dirs "${box_root}/usr/lib/pkgconfig" "${box_root}/usr/share/pkgconfig"
                            "${box_root}/lib/pkgconfig" ${box_multiarch_dirs})
    list(JOIN box_pkg_config_dirs ":" box_pkg_config_libdir)
    # Only the box's tree is searched.
    list(APPEND box_pkg_config_environment "PKG_CONFIG_LIBDIR=${box_pkg_config_libdir}")
    set(box_pkg_config_where "the pkg-config files under MORVANE_CROSS_ROOT (${box_root})")
endif()

foreach(module IN LISTS box_sigc_modules)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${box_pkg_config_environment}
                            ${PKG_CONFIG_EXECUTABLE} --cflags-only-I ${module}
                    RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(TRANSFORM flags REPLACE "^-I" "")
        # The directories a package file in the box's tree names are the box's: taken in that
        # tree, unless they already lie in it. (pkg-config's own PKG_CONFIG_SYSROOT_DIR does
        # this too, but garbles a tree whose path holds a blank.)
        set(SIGCXX_INCLUDE_DIRS)
        foreach(directory IN LISTS flags)
            if(CMAKE_CROSSCOMPILING)
                cmake_path(IS_PREFIX box_root "${directory}" in_box_tree)
                if(NOT in_box_tree)
                    set(directory "${box_root}${directory}")
                endif()
            endif()
            list(APPEND SIGCXX_INCLUDE_DIRS "${directory}")
        endforeach()
        message(STATUS "libsigc++ headers of the box (${module}): ${SIGCXX_INCLUDE_DIRS}")
        # The library its Libs line names (-lNAME), in its libdir (a Libs line leaves out
        # -L of a system directory such as /usr/lib).
        execute_process(COMMAND ${CMAKE_COMMAND} -E env ${box_pkg_config_environment}
                                ${PKG_CONFIG_EXECUTABLE} --variable=libdir ${module}
                        OUTPUT_VARIABLE library_dir ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env ${box_pkg_config_environment}
                                ${PKG_CONFIG_EXECUTABLE} --libs-only-l ${module}
                        OUTPUT_VARIABLE libs ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(CMAKE_CROSSCOMPILING AND library_dir)
            cmake_path(IS_PREFIX box_root "${library_dir}" in_box_tree)
            if(NOT in_box_tree)
                set(library_dir "${box_root}${library_dir}")
            endif()
        endif()
        separate_arguments(libs UNIX_COMMAND "${libs}")
        set(library "")
        foreach(flag IN LISTS libs)
            if(flag MATCHES "^-l(.*sigc.*)$" AND library_dir AND NOT library)
                file(GLOB candidates "${library_dir}/lib${CMAKE_MATCH_1}.so*")
                if(candidates)
                    list(GET candidates 0 library)
                endif()
            endif()
        endforeach()
        morvane_take_box_sigc_library("${library}")
        return()
    endif()
endforeach()

list(JOIN box_sigc_modules ", " box_sigc_module_names)
message(FATAL_ERROR
    "The plug-in is built against the box's toolkit headers (${MORVANE_TOOLKIT_INCLUDE_DIR}), "
    "so libsigc++'s headers must be the box's too, but ${box_pkg_config_where} list none of "
    "${box_sigc_module_names}. Give MORVANE_SIGC_INCLUDE_DIRS, the box SDK's libsigc++ include "
    "directories, or a MORVANE_CROSS_ROOT whose pkg-config files list its libsigc++.")
