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

# Authenticode signatures on the shipped programs and on the package, when
# the build is given the organisation's certificate and private key: PEM
# files named by QUORLAN_SIGN_CERT and QUORLAN_SIGN_KEY in the environment
# of the configure (never kept in the sources), with QUORLAN_SIGN_TIMESTAMP_URL
# naming a time-stamping server if wanted. Without them nothing is signed.
set(QUORLAN_SIGN_CERT "$ENV{QUORLAN_SIGN_CERT}")
set(QUORLAN_SIGN_KEY "$ENV{QUORLAN_SIGN_KEY}")
set(QUORLAN_SIGN_FILE ${PROJECT_SOURCE_DIR}/cmake/sign_file.cmake)
if(QUORLAN_SIGN_CERT OR QUORLAN_SIGN_KEY)
  if(NOT IS_ABSOLUTE "${QUORLAN_SIGN_CERT}" OR NOT EXISTS "${QUORLAN_SIGN_CERT}"
     OR NOT IS_ABSOLUTE "${QUORLAN_SIGN_KEY}" OR NOT EXISTS "${QUORLAN_SIGN_KEY}")
    message(FATAL_ERROR "Signing needs both QUORLAN_SIGN_CERT and QUORLAN_SIGN_KEY, each the absolute path of a PEM file")
  endif()
  find_program(OSSLSIGNCODE_EXECUTABLE osslsigncode REQUIRED)
  set(quorlan_sign ${CMAKE_COMMAND} -DCERT=${QUORLAN_SIGN_CERT} -DKEY=${QUORLAN_SIGN_KEY}
    "-DTIMESTAMP_URL=$ENV{QUORLAN_SIGN_TIMESTAMP_URL}")
  message(STATUS "The programs and the package are signed with ${QUORLAN_SIGN_CERT}")
endif()
# quorlan_make_signed(VAR FROM TO): the command that makes TO of FROM, signed
# or, when the build does not sign, moved.
function(quorlan_make_signed var from to)
  if(quorlan_sign)
    set(${var} COMMAND ${quorlan_sign} -DIN=${from} -DOUT=${to} -P ${QUORLAN_SIGN_FILE}
      COMMAND ${CMAKE_COMMAND} -E rm ${from} PARENT_SCOPE)
  else()
    set(${var} COMMAND ${CMAKE_COMMAND} -E rename ${from} ${to} PARENT_SCOPE)
  endif()
endfunction()

# The programs as the package ships them, in shipped/: without their
# debugging information and symbols (two thirds of the window's file, and
# memory the window holds under Wine), which stay in shipped/.debug/ as
# Debian keeps a package's in its -dbgsym. Each program names its file
# there (.gnu_debuglink), where gdb looks for it.
set(QUORLAN_SHIPPED_DIR ${PROJECT_BINARY_DIR}/shipped)
set(QUORLAN_SHIPPED_PROGRAMS)
foreach(program IN LISTS QUORLAN_WINDOWS_PROGRAM_TARGETS)
  set(shipped ${QUORLAN_SHIPPED_DIR}/${program}.exe)
  set(stripped ${QUORLAN_SHIPPED_DIR}/${program}.exe.stripped)
  set(debug ${QUORLAN_SHIPPED_DIR}/.debug/${program}.exe.debug)
  quorlan_make_signed(sign_step ${stripped} ${shipped})
  add_custom_command(OUTPUT ${shipped} ${debug}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORLAN_SHIPPED_DIR}/.debug
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${program}> ${debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=.debug/${program}.exe.debug
      $<TARGET_FILE:${program}> ${stripped}
    ${sign_step}
    # The debugging link is found from the program's folder.
    WORKING_DIRECTORY ${QUORLAN_SHIPPED_DIR}
    DEPENDS ${program} ${QUORLAN_SIGN_FILE}
    COMMENT "Shipping ${program}.exe"
    VERBATIM)
  list(APPEND QUORLAN_SHIPPED_PROGRAMS ${shipped})
endforeach()
add_custom_target(shipped_programs ALL DEPENDS ${QUORLAN_SHIPPED_PROGRAMS})

file(RELATIVE_PATH quorlan_msi_fonts ${PROJECT_BINARY_DIR} ${QUORLAN_FONTS_DIR})
file(RELATIVE_PATH quorlan_msi_icon ${PROJECT_BINARY_DIR} ${QUORLAN_WINDOWS_ICON})
quorlan_make_signed(sign_step ${QUORLAN_MSI}.unsigned ${QUORLAN_MSI})
add_custom_command(OUTPUT ${QUORLAN_MSI}
  COMMAND ${WIXL_EXECUTABLE} --arch x64 -D Version=${PROJECT_VERSION} -D BinDir=shipped
    -D FontsDir=${quorlan_msi_fonts} -D IconFile=${quorlan_msi_icon}
    -o ${QUORLAN_MSI}.unsigned ${QUORLAN_MSI_SOURCE}
  ${sign_step}
  # wixl finds a Source by a path relative to the current folder (an
  # absolute one it does not find).
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS ${QUORLAN_MSI_SOURCE} ${QUORLAN_SHIPPED_PROGRAMS} ${QUORLAN_WINDOWS_ICON} shipped_fonts
    ${quorlan_font_outputs} ${QUORLAN_SIGN_FILE}
  COMMENT "Making the Windows Installer package"
  VERBATIM)
add_custom_target(msi ALL DEPENDS ${QUORLAN_MSI})
add_dependencies(msi shipped_programs)

if(BUILD_TESTING)
  # Installed, upgraded and removed under Wine, in a prefix of its own.
  find_program(QUORLAN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_program(MSIINFO_EXECUTABLE msiinfo REQUIRED)
  add_test(NAME msi_installs_upgrades_and_uninstalls
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/msi_test.sh ${QUORLAN_WINE} ${WIXL_EXECUTABLE} ${MSIINFO_EXECUTABLE}
      ${QUORLAN_MSI} ${PROJECT_VERSION} ${QUORLAN_MSI_SOURCE} ${QUORLAN_SHIPPED_DIR} ${QUORLAN_FONTS_DIR}
      ${QUORLAN_WINDOWS_ICON})
  set_tests_properties(msi_installs_upgrades_and_uninstalls PROPERTIES TIMEOUT 300)
  # The install rules and the package, from the one list of what a Windows
  # installation holds.
  add_test(NAME windows_install_holds_what_the_package_holds
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/install_test.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
      ${MSIINFO_EXECUTABLE} ${QUORLAN_MSI})
  set_tests_properties(windows_install_holds_what_the_package_holds PROPERTIES TIMEOUT 120)

  # Just above what the stripped programs and the faces pack to in wixl's
  # cabinet (MSZIP, 14.49 MB), so that what makes the package grow is seen;
  # with the debugging information it was 35 MB.
  add_test(NAME msi_ships_stripped_programs
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/shipped_programs_test.sh ${CMAKE_OBJDUMP}
      ${QUORLAN_SHIPPED_DIR} ${QUORLAN_MSI} 14600000)
  find_program(OPENSSL_PROGRAM openssl NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_program(OSSLSIGNCODE_EXECUTABLE osslsigncode REQUIRED)
  add_test(NAME msi_and_programs_sign
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/signing_test.sh ${CMAKE_COMMAND} ${QUORLAN_SIGN_FILE}
      ${OPENSSL_PROGRAM} ${OSSLSIGNCODE_EXECUTABLE} ${QUORLAN_SHIPPED_PROGRAMS} ${QUORLAN_MSI})
  set_tests_properties(msi_ships_stripped_programs msi_and_programs_sign PROPERTIES TIMEOUT 120)
endif()
