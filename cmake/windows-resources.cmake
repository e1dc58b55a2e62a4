# Gives a Windows program the application icon, the version information and
# the application manifest: the .rc and manifest templates in
# src/app/resources, configured for the program and compiled by the resource
# compiler (rc.exe with MSVC, windres with MinGW). Elsewhere it does nothing. CMake enables the RC language itself for every Windows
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
    set(ZENTRIP_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${resources}/zentrip.manifest.in ${ZENTRIP_RC_MANIFEST} @ONLY)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${resources}/zentrip.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # The icon and the manifest are read by the resource compiler, which does
    # not report them.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZENTRIP_RC_ICON};${ZENTRIP_RC_MANIFEST}")
    # Microsoft's linker would add a manifest of its own beside this one.
    if(MSVC)
        target_link_options(${target} PRIVATE /MANIFEST:NO)
    endif()
endfunction()
