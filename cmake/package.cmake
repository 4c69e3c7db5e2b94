# `cpack` makes a Debian package and a tarball of what `cmake --install` puts
# in place, under /usr unless the packager sets CPACK_PACKAGING_INSTALL_PREFIX.
set(CPACK_PACKAGE_NAME quorlan-settings)
set(CPACK_PACKAGE_VENDOR "Quorlan")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of the extended description, as the package's control file shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A right-to-left Persian window that keeps the table Config of the suite's"
  "local, encrypted settings database, with a command-line tool that makes and"
  "administers settings files and a stand-in main program that reads them.")
set(CPACK_GENERATOR "DEB;TGZ")
if(NOT DEFINED CPACK_PACKAGING_INSTALL_PREFIX)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
# The install code writes under DESTDIR, also to /var/lib; the prefix it
# then installs under is this one.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorlan settings team <settings@quorlan.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies from the binaries themselves (dpkg-shlibdeps: libc, the C++
# runtime, Qt's core, gui and widgets, SQLCipher, Xlib), and what the window
# loads by name rather than links: the faces it draws with (Titr; Noto where
# Tahoma is missing), Qt's own Persian texts, and adduser for the postinst's
# addgroup. cpack puts these before the computed ones.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-farsiweb, fonts-noto-core, qt6-translations-l10n, adduser")
# Packaged binaries without their debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/data/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
