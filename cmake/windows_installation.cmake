# What a Windows installation holds, the one list that the install rules
# (cmake/install.cmake) and the Windows Installer package (cmake/msi.cmake)
# both read: these programs in the suite's program folder, the window's faces
# of cmake/shipped_fonts.cmake in "fonts" beside them, and an empty Data.
# Harnwick.exe is never among them: the suite's own main program lives in
# that folder, and the stand-in must not replace or shadow it.
#
# A program's entry is its target, the MSI component that installs it and
# that component's GUID, which stays from version to version.
set(QUORLAN_WINDOWS_PROGRAMS
  "quorlan-settings|SettingsWindow|3B0C6E0D-7F0A-4B7E-8E38-1F4B8B9C2D11"
  "quorlan-settings-db|SettingsTool|8C2A5B44-91E3-4F5D-A6B2-2E7D4C1F9A07")

set(QUORLAN_WINDOWS_PROGRAM_TARGETS)
foreach(entry IN LISTS QUORLAN_WINDOWS_PROGRAMS)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 target)
  list(APPEND QUORLAN_WINDOWS_PROGRAM_TARGETS ${target})
endforeach()

# The names the faces and their licences have in the fonts folder.
set(QUORLAN_WINDOWS_FONT_NAMES)
foreach(entry IN LISTS QUORLAN_FONT_FILES QUORLAN_FONT_LICENCES)
  string(REGEX REPLACE "^.*=" "" name "${entry}")
  list(APPEND QUORLAN_WINDOWS_FONT_NAMES ${name})
endforeach()
