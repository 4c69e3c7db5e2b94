# The programs stay together in one program folder, as the suite expects of
# them: the window starts Harnwick.exe from its own folder, and the settings
# file is that folder followed by Data/Vortaq.DLL. Launchers on the search
# path point into it; Data points to a folder the package's users can write.
if(WIN32)
  # The suite's own program folder: the prefix itself, with Data beside the
  # programs; what goes there is cmake/windows_installation.cmake's.
  install(TARGETS ${QUORLAN_WINDOWS_PROGRAM_TARGETS} RUNTIME DESTINATION .)
  foreach(name IN LISTS QUORLAN_WINDOWS_FONT_NAMES)
    install(FILES ${QUORLAN_FONTS_DIR}/${name} DESTINATION fonts)
  endforeach()
  install(DIRECTORY DESTINATION Data)
  return()
endif()

set(QUORLAN_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/quorlan-settings)
install(TARGETS quorlan-settings quorlan-settings-db Harnwick
  RUNTIME DESTINATION ${QUORLAN_PROGRAM_DIR})

file(RELATIVE_PATH QUORLAN_BIN_TO_PROGRAMS
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/quorlan-settings)

# Paths are worked out when installing, under the prefix of that install: the
# packager's, or `cmake --install --prefix`. Under /usr the data goes to
# /var/lib, as the file-system standard has it. The links made here go into
# the install manifest, as the files installed by the rules do, so that
# removing what it lists leaves nothing dangling; the settings folder is not
# listed and stays with the file an administrator made there.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(quorlan_data \"/var/lib/quorlan-settings\")
  else()
    set(quorlan_data \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LOCALSTATEDIR}/lib/quorlan-settings\")
  endif()
  set(quorlan_root \"\$ENV{DESTDIR}\")
  file(MAKE_DIRECTORY \"\${quorlan_root}\${quorlan_data}\")
  # Group-writable, new files taking the folder's group: an administrator
  # gives the users' group the folder. A staged install (DESTDIR, as cpack
  # makes) keeps the usual mode: the package's postinst gives the folder its
  # group and mode on the machine it is installed on.
  if(NOT quorlan_root)
    file(CHMOD \"\${quorlan_data}\" DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE SETGID)
  endif()
  set(quorlan_programs \"\${quorlan_root}\${CMAKE_INSTALL_PREFIX}/${QUORLAN_PROGRAM_DIR}\")
  file(REMOVE \"\${quorlan_programs}/Data\")
  file(CREATE_LINK \"\${quorlan_data}\" \"\${quorlan_programs}/Data\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${quorlan_programs}/Data\")
  message(STATUS \"Installing: \${quorlan_programs}/Data -> \${quorlan_data}\")
  set(quorlan_bin \"\${quorlan_root}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${quorlan_bin}\")
  foreach(program quorlan-settings quorlan-settings-db)
    file(REMOVE \"\${quorlan_bin}/\${program}\")
    file(CREATE_LINK \"${QUORLAN_BIN_TO_PROGRAMS}/\${program}\" \"\${quorlan_bin}/\${program}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${quorlan_bin}/\${program}\")
    message(STATUS \"Installing: \${quorlan_bin}/\${program} -> ${QUORLAN_BIN_TO_PROGRAMS}/\${program}\")
  endforeach()
")

# A manual page for each program on the search path, and the copyright and
# changelog files of a Debian package, compressed as Debian has them (gzip
# -9n: no name or time stamp, so the same sources give the same bytes).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
# The release's date, for the manual pages and the AppStream release: the
# day of the changelog's newest entry, whose version the version test holds
# to the project's.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog)
file(STRINGS data/debian/changelog quorlan_signed REGEX "^ -- " LIMIT_COUNT 1)
if(NOT quorlan_signed MATCHES ", ([0-9]+) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "data/debian/changelog: the newest entry's trailer has no date: ${quorlan_signed}")
endif()
set(quorlan_day ${CMAKE_MATCH_1})
set(quorlan_year ${CMAKE_MATCH_3})
set(quorlan_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND quorlan_months "${CMAKE_MATCH_2}" quorlan_month)
math(EXPR quorlan_month "${quorlan_month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" quorlan_month "${quorlan_month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" quorlan_day "${quorlan_day}")
set(QUORLAN_RELEASE_DATE "${quorlan_year}-${quorlan_month}-${quorlan_day}")
set(QUORLAN_MAN_PAGES)
foreach(program quorlan-settings quorlan-settings-db)
  configure_file(data/man/${program}.1.in ${PROJECT_BINARY_DIR}/man/${program}.1 @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${program}.1.gz
    COMMAND ${GZIP_EXECUTABLE} -9nc ${program}.1 > ${program}.1.gz
    DEPENDS ${PROJECT_BINARY_DIR}/man/${program}.1
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/man
    VERBATIM)
  list(APPEND QUORLAN_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
endforeach()
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND ${GZIP_EXECUTABLE} -9nc ${PROJECT_SOURCE_DIR}/data/debian/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
  VERBATIM)
add_custom_target(manual_pages ALL DEPENDS ${QUORLAN_MAN_PAGES} ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${QUORLAN_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorlan-settings)

# The desktop's view of the window: its entry, its icon in the theme's
# sizes (drawn by the program's own code) and its AppStream description.
set(QUORLAN_APP_ID com.quorlan.Settings)
install(FILES data/${QUORLAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(data/${QUORLAN_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/data/${QUORLAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${QUORLAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
