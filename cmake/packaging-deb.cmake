# The Linux side of the install and the Debian package (`cpack -G DEB`): the
# desktop entry, the icons and the AppStream metainfo, the license as Debian's
# machine-readable copyright file, a changelog and the lintian overrides.
set(ZENTRIP_HOMEPAGE "https://zentrip-converter.example.org"
    CACHE STRING "The project's web page, named by the package and the AppStream metainfo")

set(zentrip_debian_sources ${PROJECT_SOURCE_DIR}/cmake/debian)
set(zentrip_debian_build ${PROJECT_BINARY_DIR}/debian)
set(zentrip_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

if(TARGET zentrip-converter)
    install(FILES ${zentrip_app_resources}/org.zentrip.Converter.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${zentrip_app_resources}/zentrip-converter.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
    install(FILES ${zentrip_app_resources}/zentrip-converter.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    configure_file(${zentrip_app_resources}/org.zentrip.Converter.metainfo.xml.in
                   ${zentrip_debian_build}/org.zentrip.Converter.metainfo.xml @ONLY)
    install(FILES ${zentrip_debian_build}/org.zentrip.Converter.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The copyright file carries the license's paragraphs, indented by one blank,
# with " ." for an empty line, as the copyright format wants them.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zentrip_license)
string(FIND "${zentrip_license}" "Permission is hereby granted" zentrip_permission_start)
string(SUBSTRING "${zentrip_license}" ${zentrip_permission_start} -1 zentrip_license)
string(STRIP "${zentrip_license}" zentrip_license)
string(REPLACE "\n\n" "\n.\n" zentrip_license "${zentrip_license}")
string(REPLACE "\n" "\n " zentrip_license_paragraphs " ${zentrip_license}")
configure_file(${zentrip_debian_sources}/copyright.in ${zentrip_debian_build}/copyright @ONLY)
install(FILES ${zentrip_debian_build}/copyright DESTINATION ${zentrip_doc_dir})

configure_file(${zentrip_debian_sources}/changelog.in ${zentrip_debian_build}/changelog @ONLY)
add_custom_command(OUTPUT ${zentrip_debian_build}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -DINPUT=${zentrip_debian_build}/changelog
            -DOUTPUT=${zentrip_debian_build}/changelog.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/gzip-file.cmake
    DEPENDS ${zentrip_debian_build}/changelog ${PROJECT_SOURCE_DIR}/cmake/gzip-file.cmake
    COMMENT "Compressing the Debian changelog")
add_custom_target(zentrip_debian_changelog ALL DEPENDS ${zentrip_debian_build}/changelog.gz)
install(FILES ${zentrip_debian_build}/changelog.gz DESTINATION ${zentrip_doc_dir})

install(FILES ${zentrip_debian_sources}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZENTRIP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZENTRIP_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Depends on the Qt and C++ runtime packages the programs actually link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description, under the summary line.
set(CPACK_PACKAGE_DESCRIPTION
    "Zentrip Converter turns a comma-delimited waypoint text file (name, latitude,
longitude, notes) into a Palm OS waypoint database for the handheld
application Zentrip!, and such a database, as a HotSync backs it up, back
into text. Coordinates may be decimal degrees, degrees and minutes, or
degrees, minutes and seconds.

The package holds the window zentrip-converter and the command line
zentrip-convert, which converts files in scripts and batches.")
