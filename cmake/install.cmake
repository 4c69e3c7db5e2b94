# The programs stay together in one program folder, as the suite expects of
# them: the window starts Harnwick.exe from its own folder, and the settings
# file is that folder followed by Data/Vortaq.DLL. Launchers on the search
# path point into it; Data points to a folder the package's users can write.
if(WIN32)
  # The suite's own program folder: the prefix itself, with Data beside the
  # programs.
  install(TARGETS quorlan-settings quorlan-settings-db Harnwick RUNTIME DESTINATION .)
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
# /var/lib, as the file-system standard has it.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(quorlan_data \"/var/lib/quorlan-settings\")
  else()
    set(quorlan_data \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LOCALSTATEDIR}/lib/quorlan-settings\")
  endif()
  set(quorlan_root \"\$ENV{DESTDIR}\")
  file(MAKE_DIRECTORY \"\${quorlan_root}\${quorlan_data}\")
  # Group-writable, new files taking the folder's group: an administrator
  # gives the users' group the folder.
  file(CHMOD \"\${quorlan_root}\${quorlan_data}\" DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE SETGID)
  set(quorlan_programs \"\${quorlan_root}\${CMAKE_INSTALL_PREFIX}/${QUORLAN_PROGRAM_DIR}\")
  file(REMOVE \"\${quorlan_programs}/Data\")
  file(CREATE_LINK \"\${quorlan_data}\" \"\${quorlan_programs}/Data\" SYMBOLIC)
  message(STATUS \"Installing: \${quorlan_programs}/Data -> \${quorlan_data}\")
  set(quorlan_bin \"\${quorlan_root}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${quorlan_bin}\")
  foreach(program quorlan-settings quorlan-settings-db)
    file(REMOVE \"\${quorlan_bin}/\${program}\")
    file(CREATE_LINK \"${QUORLAN_BIN_TO_PROGRAMS}/\${program}\" \"\${quorlan_bin}/\${program}\" SYMBOLIC)
  endforeach()
")

# The desktop's view of the window: its entry, its icon in the theme's
# sizes (drawn by the program's own code) and its AppStream description.
set(QUORLAN_APP_ID com.quorlan.Settings)
install(FILES data/${QUORLAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(data/${QUORLAN_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/data/${QUORLAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${QUORLAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
