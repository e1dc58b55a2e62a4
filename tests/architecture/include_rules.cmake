# Scans the #include lines of src/ for arrows that point the wrong way:
# the text side (csv/, waypoints/, text/, gpx/, paths/) and the map (map/)
# include nothing of the database side (pdb/), a dialog never includes its
# parent window, the core includes no Qt, and the front ends (app/, cli/)
# reach the formats' readers and writers only through convert/. Run as:
# cmake -DSOURCE_DIR=<src> -P include_rules.cmake
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(violations "")

# Appends to `violations` every file in `places` (folders or files,
# relative to SOURCE_DIR) whose #include lines match `pattern`, with `why`.
# An include line that also matches the optional fourth argument is allowed.
function(forbid places pattern why)
    foreach(place ${places})
        if(IS_DIRECTORY ${SOURCE_DIR}/${place})
            file(GLOB_RECURSE files ${SOURCE_DIR}/${place}/*.h ${SOURCE_DIR}/${place}/*.cpp)
        elseif(EXISTS ${SOURCE_DIR}/${place})
            set(files ${SOURCE_DIR}/${place})
        else()
            set(files "")
        endif()
        foreach(path ${files})
            file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
            foreach(line ${includes})
                if(ARGC GREATER 3 AND line MATCHES "${ARGV3}")
                    continue()
                endif()
                if(line MATCHES "${pattern}")
                    file(RELATIVE_PATH shown ${SOURCE_DIR} ${path})
                    list(APPEND violations "${shown}: ${line} (${why})")
                endif()
            endforeach()
        endforeach()
    endforeach()
    set(violations "${violations}" PARENT_SCOPE)
endfunction()

forbid("core/csv;core/waypoints;core/text;core/gpx;core/paths;core/map" "[<\"]pdb/"
       "the text side and the map know nothing of the database side")
forbid("app/default_editor_form.h;app/default_editor_form.cpp" "main_form\\.h"
       "a dialog knows nothing of its parent window")
forbid("core" "<Q[A-Za-z]*>|[<\"]Qt[A-Za-z]*/"
       "the core has no Qt")
forbid("core/waypoints" "[<\"]platform/"
       "the waypoint list knows nothing of the platform")
forbid("app;cli" "[<\"]pdb/pdb_layout\\.h"
       "a front end knows no byte offsets of the database")
forbid("app;cli" "[<\"](csv|gpx|pdb|text|waypoints)/"
       "a front end reaches readers and writers only through convert/"
       "[<\"](csv/(delimiter|text_dialect)|text/(message_text|ascii))\\.h")

if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "Includes against the architecture:\n${text}")
endif()
message(STATUS "include rules hold")
