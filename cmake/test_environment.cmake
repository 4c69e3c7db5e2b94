# The deployment's settings and the locale that the shell running ctest
# exports are the user's, not the tests': the scripted tests of the folder
# that calls this run without them (the test programs drop them themselves
# as they start), on the plain UTF-8 locale every machine has. A test that
# needs one of them sets it itself.
function(quorlan_drop_the_shells_settings)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(NOT tests)
    return()
  endif()
  set(changes LANG=set:C.UTF-8 LANGUAGE=unset:)
  foreach(name QUORLAN_DB_PASSWORD QUORLAN_PASSWORD_KEY QUORLAN_PASSWORD_PLACEHOLDER QUORLAN_DEVELOPMENT_FOLDERS
               QUORLAN_BUSY_TIMEOUT_MS HARNWICK_REPORT_FILE LC_ALL LC_CTYPE LC_MESSAGES LC_COLLATE LC_NUMERIC
               LC_TIME LC_MONETARY)
    list(APPEND changes ${name}=unset:)
  endforeach()
  set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${changes})
endfunction()
