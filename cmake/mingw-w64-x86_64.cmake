# Cross-compiles for 64-bit Windows with mingw-w64 (the POSIX thread model,
# which std::thread and std::mutex need) and runs the results under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZENTRIP_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZENTRIP_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZENTRIP_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZENTRIP_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZENTRIP_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime goes into every .exe: libgcc, libstdc++ and winpthread linked
# statically, so that the command line needs nothing beyond the system's own
# DLLs (the window needs Qt's, and the runtime DLLs that those link).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(ZENTRIP_WINE NAMES wine wine64 REQUIRED)
# Through a script that passes the Qt variables of the tests' environment on.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${ZENTRIP_WINE})
