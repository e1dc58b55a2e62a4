# Read by CPack when it makes the setup program (CPACK_PROJECT_CONFIG_FILE),
# so that the NSIS lines below need no escaping for CPackConfig.cmake. The
# CPACK_ZENTRIP_* values come from packaging-windows.cmake.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()

# The setup program's own version information, as the programs carry theirs.
set(zentrip_version "${CPACK_PACKAGE_VERSION}.0")
set(CPACK_NSIS_DEFINES "
  Target amd64-unicode
  VIProductVersion ${zentrip_version}
  VIFileVersion ${zentrip_version}
  VIAddVersionKey /LANG=1033 CompanyName \"${CPACK_PACKAGE_VENDOR}\"
  VIAddVersionKey /LANG=1033 FileDescription \"Zentrip Converter setup\"
  VIAddVersionKey /LANG=1033 FileVersion \"${CPACK_PACKAGE_VERSION}\"
  VIAddVersionKey /LANG=1033 LegalCopyright \"${CPACK_ZENTRIP_COPYRIGHT}\"
  VIAddVersionKey /LANG=1033 OriginalFilename \"${CPACK_PACKAGE_FILE_NAME}.exe\"
  VIAddVersionKey /LANG=1033 ProductName \"${CPACK_NSIS_PACKAGE_NAME}\"
  VIAddVersionKey /LANG=1033 ProductVersion \"${CPACK_PACKAGE_VERSION}\"")

# The uninstaller takes away CPack's key for the install folder and the
# vendor key above it, which CPack leaves.
set(vendor_key "Software\\${CPACK_PACKAGE_VENDOR}")
set(uninstall "
  DeleteRegKey SHCTX \"${vendor_key}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
  DeleteRegKey /ifempty SHCTX \"${vendor_key}\"")
set(install "")

# The window in Explorer's "Open with" for the files it converts, and the
# settings that it keeps for the user who uninstalls.
if(CPACK_ZENTRIP_WINDOW)
    set(program zentrip-converter.exe)
    set(application "Software\\Classes\\Applications\\${program}")
    string(APPEND install "
  WriteRegStr SHCTX \"${application}\" \"FriendlyAppName\" \"Zentrip Converter\"
  WriteRegStr SHCTX \"${application}\\shell\\open\\command\" \"\" '\"$INSTDIR\\${CPACK_ZENTRIP_BINDIR}\\${program}\" \"%1\"'")
    string(APPEND uninstall "
  DeleteRegKey SHCTX \"${application}\"")
    foreach(extension IN LISTS CPACK_ZENTRIP_OPEN_WITH)
        set(class "Software\\Classes\\${extension}")
        string(APPEND install "
  WriteRegStr SHCTX \"${application}\\SupportedTypes\" \"${extension}\" \"\"
  WriteRegStr SHCTX \"${class}\\OpenWithList\\${program}\" \"\" \"\"")
        string(APPEND uninstall "
  DeleteRegKey SHCTX \"${class}\\OpenWithList\\${program}\"
  DeleteRegKey /ifempty SHCTX \"${class}\\OpenWithList\"
  DeleteRegKey /ifempty SHCTX \"${class}\"")
    endforeach()
    set(settings "Software\\${CPACK_ZENTRIP_SETTINGS_ORGANIZATION}")
    string(APPEND uninstall "
  DeleteRegKey HKCU \"${settings}\\${CPACK_ZENTRIP_SETTINGS_APPLICATION}\"
  DeleteRegKey /ifempty HKCU \"${settings}\"")
    # Explorer reads the associations anew (SHCNE_ASSOCCHANGED).
    set(notify "
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
    string(APPEND install "${notify}")
    string(APPEND uninstall "${notify}")
endif()
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "${install}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "${uninstall}")
