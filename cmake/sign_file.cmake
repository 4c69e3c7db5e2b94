# An Authenticode-signed copy of a program or a Windows Installer package,
# by Debian's osslsigncode, SHA-256, with a time stamp when a server is
# named (without one the signature is good while the certificate is):
#
#   cmake -DIN=FILE -DOUT=FILE -DCERT=PEM -DKEY=PEM [-DTIMESTAMP_URL=URL] -P sign_file.cmake
#
# The build runs it on the shipped programs and the package (cmake/msi.cmake).
find_program(OSSLSIGNCODE_EXECUTABLE osslsigncode REQUIRED)
foreach(name IN ITEMS CERT KEY)
  if(NOT EXISTS "${${name}}")
    message(FATAL_ERROR "sign_file: no ${name} file '${${name}}'")
  endif()
endforeach()
set(arguments sign -certs ${CERT} -key ${KEY} -h sha256 -n "Quorlan Settings")
if(TIMESTAMP_URL)
  list(APPEND arguments -ts ${TIMESTAMP_URL})
endif()
# osslsigncode writes a new file and refuses to overwrite one.
file(REMOVE ${OUT})
execute_process(COMMAND ${OSSLSIGNCODE_EXECUTABLE} ${arguments} -in ${IN} -out ${OUT}
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "sign_file: osslsigncode could not sign ${IN}")
endif()
