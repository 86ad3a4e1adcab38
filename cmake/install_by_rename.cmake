# Runs at install time (from the rules in packaging.cmake): installs a file by writing a copy
# under a temporary name beside its destination and renaming that over the destination. A host
# that has the old plug-in mapped, or a shell still reading the old script, keeps the old file
# intact; writing into it in place could crash the running host. A rename within one directory
# replaces the name at once, so the directory never holds a partial file under the real name.
# strip_program, when not empty, strips the copy if the install asks for stripping.
function(morvane_install_by_rename source relative_directory strip_program)
    set(directory "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${relative_directory}")
    get_filename_component(name "${source}" NAME)
    set(destination "${directory}/${name}")
    set(temporary "${directory}/.${name}.new")
    message(STATUS "Installing: ${destination}")

    file(MAKE_DIRECTORY "${directory}")
    file(REMOVE "${temporary}")
    file(COPY_FILE "${source}" "${temporary}" RESULT copy_error)
    if(copy_error)
        file(REMOVE "${temporary}")
        message(FATAL_ERROR "cannot copy ${source} to ${temporary}: ${copy_error}")
    endif()
    file(CHMOD "${temporary}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                          GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    if(CMAKE_INSTALL_DO_STRIP AND strip_program)
        execute_process(COMMAND "${strip_program}" "${temporary}" RESULT_VARIABLE strip_status)
        if(NOT strip_status EQUAL 0)
            file(REMOVE "${temporary}")
            message(FATAL_ERROR "cannot strip ${temporary}: ${strip_status}")
        endif()
    endif()
    file(RENAME "${temporary}" "${destination}")
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${destination}"
        PARENT_SCOPE)
endfunction()
