# build/quorlan-settings-<version>-x64.msi, the Windows Installer package, made
# by wixl from data/windows/quorlan-settings.wxs: what a Windows
# installation holds (cmake/windows_installation.cmake), never Harnwick.exe.
find_program(WIXL_EXECUTABLE wixl REQUIRED)
# The package's files are those of cmake/windows_installation.cmake, written
# into the source's placeholders: a component a program, one for the faces.
set(QUORLAN_MSI_PROGRAM_COMPONENTS)
set(QUORLAN_MSI_PROGRAM_REFS)
foreach(entry IN LISTS QUORLAN_WINDOWS_PROGRAMS)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 target)
  list(GET fields 1 component)
  list(GET fields 2 guid)
  string(APPEND QUORLAN_MSI_PROGRAM_COMPONENTS
    "          <Component Id=\"${component}\" Guid=\"${guid}\" Win64=\"yes\">\n"
    "            <File Id=\"${component}Exe\" Name=\"${target}.exe\" Source=\"$(var.BinDir)/${target}.exe\" KeyPath=\"yes\"/>\n"
    "          </Component>\n")
  string(APPEND QUORLAN_MSI_PROGRAM_REFS "      <ComponentRef Id=\"${component}\"/>\n")
endforeach()
set(QUORLAN_MSI_FONT_FILES)
set(key_path " KeyPath=\"yes\"")
foreach(name IN LISTS QUORLAN_WINDOWS_FONT_NAMES)
  string(MAKE_C_IDENTIFIER "Font_${name}" id)
  string(APPEND QUORLAN_MSI_FONT_FILES
    "              <File Id=\"${id}\" Name=\"${name}\" Source=\"$(var.FontsDir)/${name}\"${key_path}/>\n")
  set(key_path "")
endforeach()
# Each placeholder stands on a line of its own.
foreach(lines QUORLAN_MSI_PROGRAM_COMPONENTS QUORLAN_MSI_PROGRAM_REFS QUORLAN_MSI_FONT_FILES)
  string(REGEX REPLACE "\n$" "" ${lines} "${${lines}}")
endforeach()
set(QUORLAN_MSI_SOURCE ${PROJECT_BINARY_DIR}/quorlan-settings.wxs)
configure_file(${PROJECT_SOURCE_DIR}/data/windows/quorlan-settings.wxs ${QUORLAN_MSI_SOURCE} @ONLY)
set(QUORLAN_MSI ${PROJECT_BINARY_DIR}/quorlan-settings-${PROJECT_VERSION}-x64.msi)
add_custom_command(OUTPUT ${QUORLAN_MSI}
  COMMAND ${WIXL_EXECUTABLE} --arch x64 -D Version=${PROJECT_VERSION} -D BinDir=. -D FontsDir=fonts
    -o ${QUORLAN_MSI} ${QUORLAN_MSI_SOURCE}
  # wixl finds a Source by a path relative to the current folder (an
  # absolute one it does not find).
  WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  DEPENDS ${QUORLAN_MSI_SOURCE} ${QUORLAN_WINDOWS_PROGRAM_TARGETS} shipped_fonts ${quorlan_font_outputs}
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
  # The install rules and the package, from the one list of what a Windows
  # installation holds.
  add_test(NAME windows_install_holds_what_the_package_holds
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/install_test.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
      ${MSIINFO_EXECUTABLE} ${QUORLAN_MSI})
  set_tests_properties(windows_install_holds_what_the_package_holds PROPERTIES TIMEOUT 120)
  quorlan_drop_the_shells_settings()
endif()
