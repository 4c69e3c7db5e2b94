# The faces the window draws with, in the folder "fonts" beside the programs,
# where the window adds them to its own fonts: Titr (fonts-farsiweb, GPL 2 or
# later) and Noto Sans and Noto Sans Arabic, the stand-ins for Tahoma and the
# faces behind Titr (fonts-noto-core, SIL Open Font License 1.1), each with
# its licence. The Windows package installs the folder, as Windows has
# Tahoma but none of these; the Debian package depends on the two font
# packages instead. The files are taken from the Debian packages of the
# machine that builds (scripts/setup.sh installs them); the folder is made
# on Debian too, so that the tests load the same files on both systems.
set(QUORLAN_FONT_FILES
  "farsiweb/titr.ttf=titr.ttf"
  "noto/NotoSans-Regular.ttf=NotoSans-Regular.ttf"
  "noto/NotoSans-Bold.ttf=NotoSans-Bold.ttf"
  "noto/NotoSansArabic-Regular.ttf=NotoSansArabic-Regular.ttf"
  "noto/NotoSansArabic-Bold.ttf=NotoSansArabic-Bold.ttf")
set(QUORLAN_FONT_LICENCES
  "/usr/share/doc/fonts-farsiweb/copyright=titr-copyright.txt"
  "/usr/share/common-licenses/GPL-2=GPL-2.txt"
  "/usr/share/doc/fonts-noto-core/copyright=noto-copyright.txt")
set(QUORLAN_FONTS_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/fonts)
set(QUORLAN_FONT_SOURCE_DIR /usr/share/fonts/truetype CACHE PATH
  "Where the TrueType faces of fonts-farsiweb and fonts-noto-core are (their folders farsiweb/ and noto/)")

set(quorlan_font_outputs)
foreach(entry IN LISTS QUORLAN_FONT_FILES QUORLAN_FONT_LICENCES)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  if(NOT IS_ABSOLUTE "${source}")
    set(source ${QUORLAN_FONT_SOURCE_DIR}/${source})
  endif()
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} is missing: install fonts-farsiweb and fonts-noto-core (scripts/setup.sh --packages-only)")
  endif()
  add_custom_command(OUTPUT ${QUORLAN_FONTS_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORLAN_FONTS_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${QUORLAN_FONTS_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND quorlan_font_outputs ${QUORLAN_FONTS_DIR}/${name})
endforeach()
add_custom_target(shipped_fonts ALL DEPENDS ${quorlan_font_outputs})
