# Installs the window with its desktop entry, icon and AppStream metainfo, and
# packs everything installed into a .deb (`cpack -G DEB`). The command-line
# companion installs through its own rule in src/cli.
include(GNUInstallDirs)

set(zentrip_app_resources ${PROJECT_SOURCE_DIR}/src/app/resources)
if(TARGET zentrip-converter)
    install(TARGETS zentrip-converter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(UNIX AND NOT APPLE)
        install(FILES ${zentrip_app_resources}/org.zentrip.Converter.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        install(FILES ${zentrip_app_resources}/zentrip-converter.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
        install(FILES ${zentrip_app_resources}/zentrip-converter.svg
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
        install(FILES ${zentrip_app_resources}/org.zentrip.Converter.metainfo.xml
                DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    endif()
endif()

set(CPACK_PACKAGE_NAME zentrip-converter)
set(CPACK_PACKAGE_VENDOR "Zentrip Converter developers")
set(CPACK_PACKAGE_CONTACT "Zentrip Converter developers <zentrip-converter@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Converts waypoint lists between comma-delimited text and Zentrip! PDB databases")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/packaging-windows.cmake)
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Depends on the Qt and C++ runtime packages the programs actually link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
