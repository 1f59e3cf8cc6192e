# Removes exactly the files that the latest install from this build wrote, as
# its record lists them, then each folder that the install made, once nothing
# is left in it, deepest first:
#   cmake -DRECORD=build/gridcheck-install-record.txt -P uninstall.cmake
# A folder that was there before the install, or that still holds anything,
# stays. With no record, because nothing was installed or an uninstall has
# already run, there is nothing to do, and that is no failure.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/glob_literal.cmake")
if(NOT EXISTS "${RECORD}")
  message(STATUS "uninstall: nothing to remove: no install from this build is recorded in ${RECORD}")
  return()
endif()
file(STRINGS "${RECORD}" recorded)
set(folders "")
foreach(path IN LISTS recorded)
  if(path MATCHES "^(.+)/$")
    list(APPEND folders "${CMAKE_MATCH_1}")
  elseif(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed ${path}")
  endif()
endforeach()
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    gridcheck_glob_literal("${folder}" pattern)
    file(GLOB left LIST_DIRECTORIES true "${pattern}/*")
    if(left STREQUAL "")
      # Empty, as just seen: removing it "recursively" removes it alone.
      file(REMOVE_RECURSE "${folder}")
      if(IS_DIRECTORY "${folder}")
        message(FATAL_ERROR "uninstall: could not remove the empty folder ${folder}")
      endif()
      message(STATUS "Removed ${folder}/")
    endif()
  endif()
endforeach()
file(REMOVE "${RECORD}")
