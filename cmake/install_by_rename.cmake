# Runs at install time (from the rules in packaging.cmake): installs a file by writing a copy
# under a temporary name beside its destination and renaming that over the destination. A host
# that has the old plug-in mapped, or a shell still reading the old script, keeps the old file
# intact; writing into it in place could crash the running host. A rename within one directory
# replaces the name at once, so the directory never holds a partial file under the real name.
# strip_program, when not empty, strips the copy if the install asks for stripping.

# The install prefix stands for the box's root, often a box's file system mounted on the PC. Its
# links mean what they mean on the box: an absolute target starts at the box's root, and ".."
# never climbs above it. Followed by the PC's rules, a link such as lib -> /usr/lib would lead
# out of the box into the PC's own /usr/lib. So the directory is resolved here one component at
# a time, the box's way, and the result always lies below the root.
function(morvane_resolve_on_box root relative result_variable)
    set(resolved "")
    string(REPLACE "/" ";" pending "${relative}")
    set(links_followed 0)
    list(LENGTH pending pending_count)
    while(pending_count GREATER 0)
        list(POP_FRONT pending part)
        if(part STREQUAL "..")
            string(FIND "${resolved}" "/" last_slash REVERSE)
            if(last_slash GREATER -1)
                string(SUBSTRING "${resolved}" 0 ${last_slash} resolved)
            endif()
        elseif(NOT part STREQUAL "" AND NOT part STREQUAL ".")
            if(IS_SYMLINK "${root}${resolved}/${part}")
                math(EXPR links_followed "${links_followed} + 1")
                if(links_followed GREATER 40)
                    message(FATAL_ERROR "not installing: following the links of "
                                        "${root}/${relative} takes more than 40 steps (a loop?)")
                endif()
                file(READ_SYMLINK "${root}${resolved}/${part}" target)
                if(IS_ABSOLUTE "${target}")
                    set(resolved "")
                endif()
                string(REPLACE "/" ";" target_parts "${target}")
                list(PREPEND pending ${target_parts})
            else()
                string(APPEND resolved "/${part}")
            endif()
        endif()
        list(LENGTH pending pending_count)
    endwhile()
    set(${result_variable} "${root}${resolved}" PARENT_SCOPE)
endfunction()

function(morvane_install_by_rename source relative_directory strip_program)
    string(REGEX REPLACE "/+$" "" root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    morvane_resolve_on_box("${root}" "${relative_directory}" directory)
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
