# Puts the assembled judge kit in place whole, and zips each judge's folder:
#   cmake -DSTAGE=... -DKIT=... -DZIP_DIR=... -DZIP_PREFIX=... -DJUDGES=a;b -DSTAMP=... -P place_kit.cmake
# The kit is copied next to its place and then renamed into it, so that no
# reader ever finds half a kit there.
cmake_minimum_required(VERSION 3.25)
set(next "${KIT}.next")
file(REMOVE_RECURSE "${next}")
file(COPY "${STAGE}/" DESTINATION "${next}" USE_SOURCE_PERMISSIONS)
file(REMOVE_RECURSE "${KIT}")
file(RENAME "${next}" "${KIT}")
file(MAKE_DIRECTORY "${ZIP_DIR}")
foreach(judge IN LISTS JUDGES)
  set(zip "${ZIP_DIR}/${ZIP_PREFIX}${judge}.zip")
  file(REMOVE "${zip}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${zip}" --format=zip "${judge}"
    WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "place_kit: could not zip ${KIT}/${judge}")
  endif()
endforeach()
file(TOUCH "${STAMP}")
