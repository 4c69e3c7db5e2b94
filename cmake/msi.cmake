# build/quorlan-settings-<version>-x64.msi, the Windows Installer package, made
# by wixl (Debian's msitools) from data/windows/quorlan-settings.wxs: the
# window, the tool and the window's faces, never Harnwick.exe.
find_program(WIXL_EXECUTABLE wixl REQUIRED)
set(QUORLAN_MSI_SOURCE ${PROJECT_SOURCE_DIR}/data/windows/quorlan-settings.wxs)
set(QUORLAN_MSI ${PROJECT_BINARY_DIR}/quorlan-settings-${PROJECT_VERSION}-x64.msi)
add_custom_command(OUTPUT ${QUORLAN_MSI}
  COMMAND ${WIXL_EXECUTABLE} --arch x64 -D Version=${PROJECT_VERSION} -D BinDir=. -D FontsDir=fonts
    -o ${QUORLAN_MSI} ${QUORLAN_MSI_SOURCE}
  # wixl finds a Source by a path relative to the current folder (an
  # absolute one it does not find).
  WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  DEPENDS ${QUORLAN_MSI_SOURCE} quorlan-settings quorlan-settings-db shipped_fonts ${quorlan_font_outputs}
  COMMENT "Making the Windows Installer package"
  VERBATIM)
add_custom_target(msi ALL DEPENDS ${QUORLAN_MSI})

if(BUILD_TESTING)
  # Installed, upgraded and removed under Wine, in a prefix of its own.
  find_program(QUORLAN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_program(MSIINFO_EXECUTABLE msiinfo REQUIRED)
  add_test(NAME msi_installs_upgrades_and_uninstalls
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/msi_test.sh ${QUORLAN_WINE} ${WIXL_EXECUTABLE} ${MSIINFO_EXECUTABLE}
      ${QUORLAN_MSI} ${PROJECT_VERSION} ${QUORLAN_MSI_SOURCE} $<TARGET_FILE_DIR:quorlan-settings> ${QUORLAN_FONTS_DIR})
  set_tests_properties(msi_installs_upgrades_and_uninstalls PROPERTIES TIMEOUT 300)
  quorlan_drop_the_shells_settings()
endif()
