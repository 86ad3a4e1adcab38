# Runs at build time, once the plug-in is built: writes morvane-check from its template (the
# box's C library floor already in it) with the C++ runtime versions the built plug-in needs,
# which list_host_needs.py wrote into RUNTIME_NEEDS one a line.
file(STRINGS "${RUNTIME_NEEDS}" MORVANE_CXX_RUNTIME_NEEDS)
list(JOIN MORVANE_CXX_RUNTIME_NEEDS " " MORVANE_CXX_RUNTIME_NEEDS)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
