# libsigc++ 1.2, the library a box's host of the era links, built from its sources in
# MORVANE_SIGC12_SOURCE (the folder above sigc++/) as libsigc-1.2.so.5 for this build's
# machine, the way the box's SDK built it: every sigc++/*.cc at C++98, position-independent,
# no configure step (sigcconfig.h is part of the sources). The toolkit and the host link it as
# a box's host does; the plug-in takes its headers and leaves its symbols to the host.
# Sets MORVANE_SIGC12_INCLUDE_DIR; the library is the target sigc-1.2.
get_filename_component(MORVANE_SIGC12_INCLUDE_DIR "${MORVANE_SIGC12_SOURCE}" ABSOLUTE)
foreach(needed sigc++/sigc++.h sigc++/sigcconfig.h sigc++/object.cc)
    if(NOT EXISTS "${MORVANE_SIGC12_INCLUDE_DIR}/${needed}")
        message(FATAL_ERROR "MORVANE_SIGC12_SOURCE (${MORVANE_SIGC12_SOURCE}) is not libsigc++ "
                            "1.2's sources: it has no ${needed}. Give the folder above sigc++/.")
    endif()
endforeach()

file(GLOB sigc12_sources CONFIGURE_DEPENDS "${MORVANE_SIGC12_INCLUDE_DIR}/sigc++/*.cc")
add_library(sigc-1.2 SHARED ${sigc12_sources})
target_include_directories(sigc-1.2 SYSTEM PUBLIC "${MORVANE_SIGC12_INCLUDE_DIR}")
# Not our code: it is built as released, and our warnings are not its to pass.
target_compile_options(sigc-1.2 PRIVATE -w)
set_target_properties(sigc-1.2 PROPERTIES
    CXX_STANDARD 98
    CXX_EXTENSIONS OFF
    COMPILE_WARNING_AS_ERROR OFF
    OUTPUT_NAME sigc-1.2
    SOVERSION 5)
