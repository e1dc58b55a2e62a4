# Runs PROGRAM, a test program that must fail: it passes when the program
# ends with exit status 1 (a failed test, not a crash) and its output holds
# MESSAGE. Run as: cmake -DPROGRAM=<program> -DMESSAGE=<text> [-DEMULATOR=<a|b>]
# -P must_fail.cmake, where EMULATOR, when given, runs a cross-built PROGRAM.
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}${err}" "${MESSAGE}" found)
if(NOT status STREQUAL "1" OR found EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} was to fail with \"${MESSAGE}\"; it ended with ${status}:\n"
                        "${out}${err}")
endif()
message(STATUS "${PROGRAM} failed as it must")
