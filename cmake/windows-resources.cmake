# Gives a Windows program the application icon and version information: the
# .rc template in src/app/resources, configured for the program and compiled
# by the resource compiler (rc.exe with MSVC, windres with MinGW). Elsewhere
# it does nothing. CMake enables the RC language itself for every Windows
# compiler it knows.
include_guard(GLOBAL)

# zentrip_add_windows_resources(TARGET "Description shown by Explorer")
function(zentrip_add_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(resources ${zentrip_app_resources})
    set(ZENTRIP_RC_NAME ${target})
    set(ZENTRIP_RC_DESCRIPTION ${description})
    set(ZENTRIP_RC_ICON ${resources}/zentrip-converter.ico)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${resources}/zentrip.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # The icon is read by the resource compiler, which does not report it.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ZENTRIP_RC_ICON})
endfunction()
