# Installs the window and packs everything installed into a package; the
# Linux files and the .deb's own settings are in packaging-deb.cmake. The
# command-line companion installs through its own rule in src/cli.
include(GNUInstallDirs)

if(TARGET zentrip-converter)
    install(TARGETS zentrip-converter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_PACKAGE_NAME zentrip-converter)
set(CPACK_PACKAGE_VENDOR "Zentrip Converter developers")
set(ZENTRIP_PACKAGE_MAINTAINER "Zentrip Converter developers <zentrip-converter@example.org>"
    CACHE STRING "Who answers for the packages: a name and a mail address")
set(CPACK_PACKAGE_CONTACT "${ZENTRIP_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Converts waypoint lists between comma-delimited text and Zentrip! PDB databases")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/packaging-windows.cmake)
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_STRIP_FILES ON)
if(UNIX AND NOT APPLE)
    include(${CMAKE_CURRENT_LIST_DIR}/packaging-deb.cmake)
endif()
include(CPack)
