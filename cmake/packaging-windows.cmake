# The Windows package, included by packaging.cmake after the programs' own
# install rules: `cmake --install` puts into one folder everything the
# programs need on a Windows that has nothing else installed, and CPack packs
# that folder as an NSIS setup program and a ZIP (`cpack -G "NSIS;ZIP"`).

# The window's Qt: the libraries, the platform plugin (qwindows) and the
# styles, where Qt looks for them beside zentrip-converter.exe.
if(TARGET zentrip-converter AND CMAKE_CROSSCOMPILING)
    # A Qt for Windows built on this machine (scripts/windows-qt.sh), which
    # may be older than windeployqt's CMake script needs: its files installed
    # by name, with the MinGW runtime DLLs that Qt links (the programs carry
    # their own copy of the runtime).
    find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
            DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
            DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
            DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
    # The MinGW runtime DLLs lie beside Qt's, as in Qt's own MinGW kits.
    file(GLOB runtime_dlls ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}/lib*.dll)
    if(NOT runtime_dlls)
        message(FATAL_ERROR "No MinGW runtime DLLs beside Qt's in ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
    endif()
    install(FILES ${runtime_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR})
elseif(TARGET zentrip-converter)
    # Qt's windeployqt places them, with a qt.conf that points Qt at them; for
    # a MinGW kit it also copies the MinGW runtime DLLs that Qt itself links.
    # Found again here for QT_DEPLOY_SUPPORT, which Qt sets in the finding scope.
    find_package(Qt6 REQUIRED COMPONENTS Core)
    qt_generate_deploy_app_script(TARGET zentrip-converter OUTPUT_SCRIPT zentrip_deploy_script)
    install(SCRIPT ${zentrip_deploy_script})
endif()

# The compiler's runtime. Microsoft's: its DLLs installed beside the programs.
# MinGW's: linked into the command line, so it needs no DLL at all (the cross
# build's tool chain file links every program so, the window included).
if(MSVC)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
    include(InstallRequiredSystemLibraries)
elseif(MINGW)
    target_link_options(zentrip-convert PRIVATE -static)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Zentrip Converter")
# A 64-bit setup program for 64-bit programs: it installs into the 64-bit
# Program Files and starts on a Windows without 32-bit support. Its version
# information, the "Open with" entries and what the uninstaller removes
# beyond CPack's own are NSIS lines made in packaging-nsis.cmake.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging-nsis.cmake)
set(CPACK_ZENTRIP_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_ZENTRIP_COPYRIGHT "${ZENTRIP_COPYRIGHT}")
if(TARGET zentrip-converter)
    set(CPACK_ZENTRIP_WINDOW ON)
    set(CPACK_ZENTRIP_OPEN_WITH .pdb .csv .gpx)
    # The window's settings key under HKEY_CURRENT_USER\Software, by the
    # names the window gives QSettings.
    foreach(part Organization Application)
        file(STRINGS ${PROJECT_SOURCE_DIR}/src/app/settings_store.h line
             REGEX "kSettings${part} = \"[^\"]+\"")
        if(NOT line)
            message(FATAL_ERROR "src/app/settings_store.h no longer names kSettings${part}")
        endif()
        string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" name "${line}")
        string(TOUPPER ${part} upper)
        set(CPACK_ZENTRIP_SETTINGS_${upper} "${name}")
    endforeach()
endif()
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Zentrip Converter")
set(CPACK_NSIS_DISPLAY_NAME "Zentrip Converter")
set(CPACK_NSIS_MUI_ICON ${zentrip_app_resources}/zentrip-converter.ico)
set(CPACK_NSIS_MUI_UNIICON ${zentrip_app_resources}/zentrip-converter.ico)
# A version installed before is removed first, so that no old file stays.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The setup program offers to put bin on the PATH, for zentrip-convert.
set(CPACK_NSIS_MODIFY_PATH ON)
# The Start menu folder holds the window and the uninstaller; Add or Remove
# Programs shows the program's icon (a Windows path, escaped once for
# CPackConfig.cmake).
if(TARGET zentrip-converter)
    set(CPACK_PACKAGE_EXECUTABLES zentrip-converter "Zentrip Converter")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\zentrip-converter.exe")
else()
    set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\zentrip-convert.exe")
endif()
