# The judge kit: what a problem setter drops into a problem package, one folder
# per judge, built with the programs into build/judge-kit/, installed under
# share/gridcheck/judge-kit/, and zipped per judge into build/judge-kit-zips/.
# Every source in it is generated from src/, and every one is compiled before
# the kit is put in place: the kit is assembled in a folder of its own and
# only then moved to build/judge-kit/, so that it is there whole or not at all.
set(GRIDCHECK_KIT_DIR ${CMAKE_CURRENT_BINARY_DIR}/judge-kit)
set(GRIDCHECK_KIT_STAGE ${CMAKE_CURRENT_BINARY_DIR}/judge-kit-stage)
set(GRIDCHECK_KIT_CHECKS ${CMAKE_CURRENT_BINARY_DIR}/judge-kit-checks)
set(GRIDCHECK_KIT_STAMP ${CMAKE_CURRENT_BINARY_DIR}/judge-kit.stamp)
set(GRIDCHECK_KIT_ZIP_DIR ${CMAKE_CURRENT_BINARY_DIR}/judge-kit-zips)
set(GRIDCHECK_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
if(NOT EXISTS ${GRIDCHECK_LICENSE})
  message(FATAL_ERROR "No LICENSE in ${CMAKE_CURRENT_SOURCE_DIR}: the judge kit's sources carry it at their top")
endif()
# A folder for each judge, and one for the setter's generator of test data.
set(GRIDCHECK_KIT_JUDGES kattis testlib cms tps generator)
set(GRIDCHECK_KIT_FILES)
set(GRIDCHECK_KIT_CHECKED)

# A new commit names itself in the generated banners, even where no source changed.
set(GRIDCHECK_GIT_INDEX)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_CURRENT_SOURCE_DIR} rev-parse --absolute-git-dir
    OUTPUT_VARIABLE git_dir RESULT_VARIABLE git_status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(git_status EQUAL 0 AND EXISTS ${git_dir}/index)
    set(GRIDCHECK_GIT_INDEX ${git_dir}/index)
  endif()
endif()

# The units of the libraries a target links, each library's after those of
# the libraries it links in turn: the build's own list of what the target may
# take, in the order its single source holds them.
function(gridcheck_library_units target out)
  set(units)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(TARGET ${library})
      get_target_property(library_units ${library} GRIDCHECK_UNITS)
      if(library_units)
        gridcheck_library_units(${library} below)
        list(APPEND units ${below} ${library_units})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES units)
  set(${out} ${units} PARENT_SCOPE)
endfunction()

set(GRIDCHECK_INCLUDE_DIRS
  ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/src/front
  ${CMAKE_CURRENT_SOURCE_DIR}/src/setter ${CMAKE_CURRENT_SOURCE_DIR}/src/picture ${GRIDCHECK_GENERATED_DIR})
file(GLOB_RECURSE GRIDCHECK_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
list(APPEND GRIDCHECK_HEADERS ${GRIDCHECK_GENERATED_DIR}/gridcheck_version.h)
# The survey of each unit asks nm where each symbol is defined, which the
# binutils nm reads from the debug information and llvm-nm cannot: a clang
# build's own nm is often the latter.
find_program(GRIDCHECK_SURVEY_NM NAMES nm gnm REQUIRED)

# gridcheck_kit_source(PATH program): the program as one file at PATH within
# the kit, its own sources and what they take of the libraries it links,
# compiled alone as a judge would compile it.
function(gridcheck_kit_source path program)
  set(output ${GRIDCHECK_KIT_STAGE}/${path})
  get_target_property(roots ${program} SOURCES)
  list(TRANSFORM roots PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  gridcheck_library_units(${program} units)
  list(JOIN roots "," root_list)
  list(JOIN units "," unit_list)
  list(JOIN GRIDCHECK_INCLUDE_DIRS "," include_list)
  string(MAKE_C_IDENTIFIER ${path} check_name)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DROOTS=${root_list} -DUNITS=${unit_list} -DINCLUDE_DIRS=${include_list}
            -DCOMPILER=${CMAKE_CXX_COMPILER} -DCOMPILER_ID=${CMAKE_CXX_COMPILER_ID} -DNM=${GRIDCHECK_SURVEY_NM}
            -DWORK_DIR=${GRIDCHECK_KIT_CHECKS}/${check_name}.survey -DOUTPUT=${output}
            -DLICENSE=${GRIDCHECK_LICENSE} -DVERSION=${PROJECT_VERSION}
            -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/single_source.cmake
    DEPENDS ${GRIDCHECK_HEADERS} ${roots} ${units} ${GRIDCHECK_LICENSE} ${GRIDCHECK_GIT_INDEX}
            ${CMAKE_CURRENT_SOURCE_DIR}/cmake/single_source.cmake
    COMMENT "Writing the kit's ${path} from the sources of ${program}"
    VERBATIM)
  set(check ${GRIDCHECK_KIT_CHECKS}/${check_name})
  add_custom_command(OUTPUT ${check}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GRIDCHECK_KIT_CHECKS}
    COMMAND ${CMAKE_CXX_COMPILER} -std=gnu++14 -O2 -o ${check} ${output}
    DEPENDS ${output}
    COMMENT "Compiling the kit's ${path} alone, as a judge does"
    VERBATIM)
  set(GRIDCHECK_KIT_FILES ${GRIDCHECK_KIT_FILES} ${output} PARENT_SCOPE)
  set(GRIDCHECK_KIT_CHECKED ${GRIDCHECK_KIT_CHECKED} ${check} PARENT_SCOPE)
endfunction()

# A file copied into the kit as it stands, or with @PROGRAM@ filled in.
function(gridcheck_kit_file from path)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${from} ${GRIDCHECK_KIT_STAGE}/${path} @ONLY
    FILE_PERMISSIONS ${ARGN})
  set(GRIDCHECK_KIT_FILES ${GRIDCHECK_KIT_FILES} ${GRIDCHECK_KIT_STAGE}/${path} PARENT_SCOPE)
endfunction()
set(GRIDCHECK_READABLE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(GRIDCHECK_EXECUTABLE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# A Kattis program folder: its source, a build script that compiles it with the
# judge host's compiler, and the run script the judge calls.
function(gridcheck_kattis_folder folder program)
  set(PROGRAM ${program})
  gridcheck_kit_file(kit/kattis/build kattis/${folder}/build ${GRIDCHECK_EXECUTABLE})
  gridcheck_kit_file(kit/kattis/run kattis/${folder}/run ${GRIDCHECK_EXECUTABLE})
  gridcheck_kit_source(kattis/${folder}/${program}.cpp ${program})
  set(GRIDCHECK_KIT_FILES ${GRIDCHECK_KIT_FILES} PARENT_SCOPE)
  set(GRIDCHECK_KIT_CHECKED ${GRIDCHECK_KIT_CHECKED} PARENT_SCOPE)
endfunction()

gridcheck_kattis_folder(output_validator gridcheck-validator)
gridcheck_kattis_folder(input_validator gridcheck-input-validator)
gridcheck_kattis_folder(output_visualizer gridcheck-visualizer)
gridcheck_kattis_folder(input_visualizer gridcheck-input-visualizer)
gridcheck_kit_source(testlib/checker.cpp gridcheck-testlib)
gridcheck_kit_source(testlib/validator.cpp gridcheck-testlib-validator)
gridcheck_kit_source(cms/checker.cpp gridcheck-cms)
gridcheck_kit_source(tps/checker.cpp gridcheck-tps)
gridcheck_kit_source(generator/gridcheck-generator.cpp gridcheck-generator)
foreach(judge IN LISTS GRIDCHECK_KIT_JUDGES)
  gridcheck_kit_file(kit/${judge}/README.txt ${judge}/README.txt ${GRIDCHECK_READABLE})
endforeach()

# DOMjudge imports an output validator as a zip of the same folder.
set(zip ${GRIDCHECK_KIT_STAGE}/kattis/output_validator.zip)
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip build run gridcheck-validator.cpp
  WORKING_DIRECTORY ${GRIDCHECK_KIT_STAGE}/kattis/output_validator
  DEPENDS ${GRIDCHECK_KIT_STAGE}/kattis/output_validator/gridcheck-validator.cpp
  VERBATIM)
list(APPEND GRIDCHECK_KIT_FILES ${zip})

# The CMS checker is built from the very file the kit hands out beside it,
# statically, for CMS's sandbox.
add_executable(gridcheck-kit-cms EXCLUDE_FROM_ALL ${GRIDCHECK_KIT_STAGE}/cms/checker.cpp)
target_link_libraries(gridcheck-kit-cms PRIVATE gridcheck_options)
target_link_options(gridcheck-kit-cms PRIVATE -static)
set_target_properties(gridcheck-kit-cms PROPERTIES OUTPUT_NAME checker
  RUNTIME_OUTPUT_DIRECTORY ${GRIDCHECK_KIT_STAGE}/cms)
set(GRIDCHECK_KIT_CMS_CHECKER ${GRIDCHECK_KIT_STAGE}/cms/checker)

# The whole kit is moved into place in one step, and each judge's folder zipped.
set(GRIDCHECK_KIT_ZIPS)
foreach(judge IN LISTS GRIDCHECK_KIT_JUDGES)
  list(APPEND GRIDCHECK_KIT_ZIPS ${GRIDCHECK_KIT_ZIP_DIR}/gridcheck-${PROJECT_VERSION}-judge-kit-${judge}.zip)
endforeach()
add_custom_command(OUTPUT ${GRIDCHECK_KIT_STAMP} ${GRIDCHECK_KIT_ZIPS}
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${GRIDCHECK_KIT_STAGE} -DKIT=${GRIDCHECK_KIT_DIR}
          -DZIP_DIR=${GRIDCHECK_KIT_ZIP_DIR} -DZIP_PREFIX=gridcheck-${PROJECT_VERSION}-judge-kit-
          "-DJUDGES=${GRIDCHECK_KIT_JUDGES}" -DSTAMP=${GRIDCHECK_KIT_STAMP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/place_kit.cmake
  DEPENDS ${GRIDCHECK_KIT_FILES} ${GRIDCHECK_KIT_CHECKED} gridcheck-kit-cms
          ${CMAKE_CURRENT_SOURCE_DIR}/cmake/place_kit.cmake
  COMMENT "Putting the judge kit in place in ${GRIDCHECK_KIT_DIR}"
  VERBATIM)
add_custom_target(judge-kit ALL DEPENDS ${GRIDCHECK_KIT_STAMP})

# The kit as a setter takes it from an install, without CMake: every source and
# script. The CMS checker's program is left out, being no file for share/: the
# installed gridcheck-cms is the same program.
install(DIRECTORY ${GRIDCHECK_KIT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gridcheck/judge-kit
  USE_SOURCE_PERMISSIONS REGEX "/cms/checker$" EXCLUDE)
