# The plug-in's widget-free code, which the plug-in, its unit tests and the fuzz targets build:
# one file for each mechanism (run and capture, the command list, save, delete), then the pieces
# they share.
set(MORVANE_WIDGET_FREE_SOURCES
    runcapture.cpp commandlist.cpp savecommand.cpp deletecommand.cpp
    paths.cpp commandrunner.cpp shellwords.cpp linepieces.cpp regularfile.cpp scratchpath.cpp
    filestatus.cpp filepath.cpp filesync.cpp diagnostic.cpp)
list(TRANSFORM MORVANE_WIDGET_FREE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
