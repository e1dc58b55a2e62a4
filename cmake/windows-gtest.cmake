# GoogleTest and GoogleMock for Windows, built from their sources with the
# project's own compiler: for a cross build the host's packaged libraries are
# Linux ones, so the Debian sources are built for the target; on Windows
# ZENTRIP_GTEST_SOURCE names a GoogleTest checkout.
set(ZENTRIP_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${ZENTRIP_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${ZENTRIP_GTEST_SOURCE} (package googletest, "
                        "or a checkout of https://github.com/google/googletest named by ZENTRIP_GTEST_SOURCE)")
endif()

set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)  # Win32 threads inside GoogleTest
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)  # Microsoft's: the same runtime DLL as the programs
add_subdirectory(${ZENTRIP_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
