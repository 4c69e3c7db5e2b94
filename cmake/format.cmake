# One style for the C++ sources, kept by clang-format (.clang-format at the
# top): the target format rewrites them in it, and the test format_holds
# fails while one differs. Debian 12's clang-format 14 by name, since
# another version lays out some lines otherwise.
file(GLOB_RECURSE QUORLAN_FORMATTED_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/tools/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.h
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
  ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h)
find_program(CLANG_FORMAT_EXECUTABLE clang-format-14 NO_CMAKE_FIND_ROOT_PATH)
if(NOT CLANG_FORMAT_EXECUTABLE)
  message(STATUS "No clang-format-14: the target format and the test format_holds are not made "
                 "(scripts/setup.sh installs it)")
  return()
endif()
add_custom_target(format
  COMMAND ${CLANG_FORMAT_EXECUTABLE} -i ${QUORLAN_FORMATTED_SOURCES}
  COMMENT "Formatting the sources with clang-format"
  VERBATIM)
if(BUILD_TESTING AND NOT WIN32)
  add_test(NAME format_holds
    COMMAND ${CLANG_FORMAT_EXECUTABLE} --dry-run --Werror ${QUORLAN_FORMATTED_SOURCES})
  set_tests_properties(format_holds PROPERTIES TIMEOUT 120)
endif()
