# Turns the GeoJSON land polygons into a C++ table: every ring's vertices as
# longitude, latitude pairs in one array, and where each ring ends. Runs as a
# script (cmake -P), so a cross-build makes the table on its build machine
# with no program of its own to build there. The numbers keep the file's own
# text. Usage:
#   cmake -DINPUT=<land.geojson> -DOUTPUT=<table.inc> -P land_outline_table.cmake
if(NOT INPUT OR NOT OUTPUT)
    message(FATAL_ERROR "INPUT and OUTPUT must be set")
endif()

file(READ ${INPUT} geojson)
string(REGEX REPLACE "[ \t\r\n]" "" geojson "${geojson}")
# Brackets would upset CMake's lists: rings become {x,y},{x,y}.
string(REPLACE "[" "{" geojson "${geojson}")
string(REPLACE "]" "}" geojson "${geojson}")

string(REGEX MATCHALL "\"type\":\"[A-Za-z]+\",\"coordinates\":{{{[-+0-9.eE,{}]*}}}" polygons "${geojson}")
string(REGEX MATCHALL "\"coordinates\":" all_coordinates "${geojson}")
list(LENGTH polygons polygon_count)
list(LENGTH all_coordinates geometry_count)
if(polygon_count EQUAL 0 OR NOT polygon_count EQUAL geometry_count)
    message(FATAL_ERROR "${INPUT}: ${geometry_count} geometries, ${polygon_count} of them readable")
endif()

set(vertices "")
set(ring_ends "")
set(vertex_count 0)
foreach(polygon ${polygons})
    if(NOT polygon MATCHES "^\"type\":\"Polygon\",\"coordinates\":{{{(.*)}}}$")
        message(FATAL_ERROR "${INPUT}: a geometry that is not a Polygon: ${polygon}")
    endif()
    string(REPLACE "}},{{" ";" rings "${CMAKE_MATCH_1}")
    foreach(ring ${rings})
        string(REGEX MATCHALL "[-+0-9.eE]+,[-+0-9.eE]+" pairs "${ring}")
        list(LENGTH pairs pair_count)
        if(pair_count LESS 4)
            message(FATAL_ERROR "${INPUT}: a ring of ${pair_count} points")
        endif()
        math(EXPR vertex_count "${vertex_count} + ${pair_count}")
        list(JOIN pairs "},\n{" pair_lines)
        string(APPEND vertices "{${pair_lines}},\n")
        string(APPEND ring_ends "${vertex_count},\n")
    endforeach()
endforeach()

file(WRITE ${OUTPUT}.new
"// Made from ne_110m_land.geojson by cmake/land_outline_table.cmake; do not edit.
constexpr LandVertex kLandVertices[] = {
${vertices}};
constexpr std::uint32_t kLandRingEnds[] = {
${ring_ends}};
")
# Only a changed table makes the core rebuild.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
