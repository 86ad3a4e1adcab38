# The toolkit headers the plug-in compiles against (MORVANE_TOOLKIT_INCLUDE_DIR) must be there and
# hold every toolkit header the plug-in includes; otherwise the configuration stops and names
# that directory as the fault, before anything is looked for on its behalf (such as libsigc++).
set(toolkit_headers_needed ebutton.h ecombobox.h elabel.h elistbox.h emessage.h eskin.h
                           estring.h ewindow.h plugin.h textinput.h)
if(NOT IS_DIRECTORY "${MORVANE_TOOLKIT_INCLUDE_DIR}")
    message(FATAL_ERROR "MORVANE_TOOLKIT_INCLUDE_DIR is ${MORVANE_TOOLKIT_INCLUDE_DIR}, which is "
                        "no directory: give the directory of the host's toolkit headers "
                        "(the one holding ewindow.h).")
endif()
set(toolkit_headers_missing)
foreach(header IN LISTS toolkit_headers_needed)
    if(NOT EXISTS "${MORVANE_TOOLKIT_INCLUDE_DIR}/${header}")
        list(APPEND toolkit_headers_missing ${header})
    endif()
endforeach()
if(toolkit_headers_missing)
    list(JOIN toolkit_headers_missing ", " toolkit_headers_missing)
    message(FATAL_ERROR "MORVANE_TOOLKIT_INCLUDE_DIR is ${MORVANE_TOOLKIT_INCLUDE_DIR}, which "
                        "lacks the toolkit headers ${toolkit_headers_missing}: give the directory "
                        "of the host's toolkit headers (the one holding ewindow.h).")
endif()
