# Run by the install twice, with GRIDCHECK_INSTALL_PHASE set: "begin", as its
# first step, notes which folders on the way to the install's destinations
# (GRIDCHECK_INSTALL_ROOTS, under the prefix unless absolute) and inside them
# are there already, and "end", as its last, writes GRIDCHECK_INSTALL_RECORD:
# every file the install wrote, one a line, then every folder it made (the
# prefix and those above it too, where it made them), each with a "/" at its
# end, for the uninstall to remove once it is empty. A staged install
# (DESTDIR, as CPack makes) records nothing.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/glob_literal.cmake")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

# A destination as a folder's whole path, without a "/" at its end. A
# relative prefix, as the install takes it, is relative to the folder that
# the install runs in.
set(gridcheck_prefix "${CMAKE_INSTALL_PREFIX}")
cmake_path(ABSOLUTE_PATH gridcheck_prefix NORMALIZE)
function(gridcheck_folder_path path out)
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${gridcheck_prefix}" NORMALIZE)
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The folders above a path, up to the root folder.
function(gridcheck_folders_above path out)
  set(folders "")
  get_filename_component(folder "${path}" DIRECTORY)
  while(NOT folder IN_LIST folders)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

set(gridcheck_root_paths "")
foreach(root IN LISTS GRIDCHECK_INSTALL_ROOTS)
  gridcheck_folder_path("${root}" root)
  list(APPEND gridcheck_root_paths "${root}")
endforeach()

if(GRIDCHECK_INSTALL_PHASE STREQUAL "begin")
  # Folders that an earlier install from this build made, and no uninstall
  # has removed since, are still the install's own.
  set(gridcheck_made_before "")
  if(EXISTS "${GRIDCHECK_INSTALL_RECORD}")
    file(STRINGS "${GRIDCHECK_INSTALL_RECORD}" recorded)
    foreach(line IN LISTS recorded)
      if(line MATCHES "^(.+)/$")
        list(APPEND gridcheck_made_before "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  # Each destination, every folder above it, and every folder already inside
  # it.
  set(GRIDCHECK_INSTALL_FOUND "")
  foreach(root IN LISTS gridcheck_root_paths)
    set(folders "")
    if(IS_DIRECTORY "${root}")
      gridcheck_glob_literal("${root}" pattern)
      file(GLOB_RECURSE folders LIST_DIRECTORIES true "${pattern}/*")
    endif()
    gridcheck_folders_above("${root}" above)
    foreach(folder IN LISTS folders above ITEMS "${root}")
      if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}" AND NOT folder IN_LIST gridcheck_made_before)
        list(APPEND GRIDCHECK_INSTALL_FOUND "${folder}")
      endif()
    endforeach()
  endforeach()
  return()
endif()

# A folder is the install's own when it lies on the way to a destination or
# inside one and was not found there before: any other folder, which no
# destination names, is left alone.
function(gridcheck_known_folder folder out)
  foreach(root IN LISTS gridcheck_root_paths)
    cmake_path(IS_PREFIX folder "${root}" above)
    cmake_path(IS_PREFIX root "${folder}" below)
    if(above OR below)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

set(made "")
foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  get_filename_component(folder "${path}" DIRECTORY)
  gridcheck_known_folder("${folder}" known)
  if(NOT known)
    message(WARNING "${path} lies in no folder of GRIDCHECK_INSTALL_ROOTS: the uninstall leaves its folder")
  endif()
  gridcheck_folders_above("${path}" above)
  foreach(folder IN LISTS above)
    gridcheck_known_folder("${folder}" known)
    if(known AND NOT folder IN_LIST GRIDCHECK_INSTALL_FOUND)
      list(APPEND made "${folder}/")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES made)
list(SORT made ORDER DESCENDING)
set(record ${CMAKE_INSTALL_MANIFEST_FILES} ${made})
string(REPLACE ";" "\n" record "${record}")
file(WRITE "${GRIDCHECK_INSTALL_RECORD}" "${record}\n")
message(STATUS "Recorded the installed files and folders in ${GRIDCHECK_INSTALL_RECORD}")
