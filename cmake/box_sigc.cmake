# libsigc++'s headers for a plug-in built against the box's own toolkit headers: those of the
# libsigc++ the box's host was built with, never the build machine's. MORVANE_SIGC_INCLUDE_DIRS
# names them; without it, pkg-config looks for them in the box's tree only (MORVANE_CROSS_ROOT
# in a cross build), under each libsigc++ module name a box SDK may have, oldest first.
# Sets SIGCXX_INCLUDE_DIRS, or stops the configuration and says what to give.
if(MORVANE_SIGC_INCLUDE_DIRS)
    set(SIGCXX_INCLUDE_DIRS ${MORVANE_SIGC_INCLUDE_DIRS})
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
        return()
    endif()
endforeach()

list(JOIN box_sigc_modules ", " box_sigc_module_names)
message(FATAL_ERROR
    "The plug-in is built against the box's toolkit headers (${MORVANE_TOOLKIT_INCLUDE_DIR}), "
    "so libsigc++'s headers must be the box's too, but ${box_pkg_config_where} list none of "
    "${box_sigc_module_names}. Give MORVANE_SIGC_INCLUDE_DIRS, the box SDK's libsigc++ include "
    "directories, or a MORVANE_CROSS_ROOT whose pkg-config files list its libsigc++.")
