# Each Windows program carries what Windows shows of it: the window's icon,
# version information from project(VERSION) and a manifest, compiled by
# mingw's windres from data/windows/program.rc.in.
enable_language(RC)
# The window's own picture in the sizes Windows asks an icon for, drawn with
# the others by the icons target (src/app).
set(QUORLAN_WINDOWS_ICON ${PROJECT_BINARY_DIR}/icons/com.quorlan.Settings.ico)
set(QUORLAN_COMPANY "Quorlan")
set(QUORLAN_PRODUCT "Quorlan Settings")
set(QUORLAN_COPYRIGHT "Copyright 2026 The Quorlan developers")

# quorlan_windows_resources(TARGET DESCRIPTION): the program's resources,
# DESCRIPTION its FileDescription (the name Task Manager shows) and the
# manifest's.
function(quorlan_windows_resources target description)
  set(QUORLAN_PROGRAM ${target})
  set(QUORLAN_PROGRAM_DESCRIPTION "${description}")
  set(QUORLAN_PROGRAM_MANIFEST ${PROJECT_BINARY_DIR}/resources/${target}.manifest)
  set(rc ${PROJECT_BINARY_DIR}/resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/program.manifest.in ${QUORLAN_PROGRAM_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reads the icon and the manifest; CMake does not see it do so.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${QUORLAN_WINDOWS_ICON};${QUORLAN_PROGRAM_MANIFEST}")
  add_dependencies(${target} icons)
endfunction()
