# RapidJSON, which apply reads its JSON with: headers alone (Debian's
# rapidjson-dev). A Windows cross build takes the same headers; its
# toolchain looks for headers under the Windows prefix only, so they are
# looked for on the build machine as well, and a copy of their folder alone
# is given to the compiler: the build machine's other headers stay out of
# a Windows build.
find_path(QUORLAN_RAPIDJSON_DIR rapidjson/reader.h CMAKE_FIND_ROOT_PATH_BOTH
  DOC "The folder that holds rapidjson/reader.h")
if(NOT QUORLAN_RAPIDJSON_DIR)
  message(FATAL_ERROR "RapidJSON's headers are missing: install rapidjson-dev (scripts/setup.sh)")
endif()
add_library(quorlan_rapidjson INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(copy ${PROJECT_BINARY_DIR}/rapidjson-include)
  file(COPY ${QUORLAN_RAPIDJSON_DIR}/rapidjson DESTINATION ${copy})
  target_include_directories(quorlan_rapidjson SYSTEM INTERFACE ${copy})
else()
  target_include_directories(quorlan_rapidjson SYSTEM INTERFACE ${QUORLAN_RAPIDJSON_DIR})
endif()
