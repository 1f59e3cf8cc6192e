# Run by the install as its last step: writes the list of files it installed
# to GRIDCHECK_INSTALL_RECORD, unless the install is staged for a package.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
string(REPLACE ";" "\n" installed "${CMAKE_INSTALL_MANIFEST_FILES}")
file(WRITE "${GRIDCHECK_INSTALL_RECORD}" "${installed}\n")
message(STATUS "Recorded the installed files in ${GRIDCHECK_INSTALL_RECORD}")
