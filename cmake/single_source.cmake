# Writes one self-contained C++ source of one program, for judges that compile
# a single uploaded file. Run as
#   cmake -DROOTS=a.cpp,... -DUNITS=b.cpp,... -DINCLUDE_DIRS=dir,... -DCOMPILER=... -DCOMPILER_ID=...
#         -DNM=... -DWORK_DIR=... -DOUTPUT=... -DLICENSE=... -DVERSION=... -DSOURCE_DIR=...
#         -P single_source.cmake
# ROOTS are the program's own sources, UNITS those of the libraries it links,
# in the order of the build's list, each library below the ones that call it.
# The source holds the roots and the units they need, as the linker takes
# members of a library: a unit goes in when it defines a name that a unit
# already in refers to. Each unit is compiled alone to find out what it
# defines and what it refers to.
#
# The units stand one after another in one translation unit, so a name that
# two of them define at file scope would clash, or, for two functions of
# different parameters, silently overload each other: such a pair is refused.
# A project header that a unit includes is put in its place, once. Each unit
# and header begins with a line that names it, and the top of the source
# lists them all with the line where each begins.
cmake_minimum_required(VERSION 3.25)
foreach(list IN ITEMS ROOTS UNITS INCLUDE_DIRS)
  string(REPLACE "," ";" ${list} "${${list}}")
endforeach()
# A semicolon in the code must not split CMake's lists of lines.
set(SEMICOLON_MARK "@GRIDCHECK_SEMICOLON@")

if(NOT EXISTS "${LICENSE}")
  message(FATAL_ERROR "single_source: no LICENSE at ${LICENSE}: every generated source carries the licence")
endif()

# The commit the sources come from, where they are in a git work tree.
set(commit "unknown commit")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
    OUTPUT_VARIABLE described RESULT_VARIABLE git_status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(git_status EQUAL 0 AND NOT described STREQUAL "")
    set(commit "commit ${described}")
  endif()
endif()

# --- What each unit defines and refers to ----------------------------------

# Every function a unit defines is kept in its object, used or not, so that a
# name it defines is seen wherever the compiler can be told to keep it. clang
# keeps only the functions that are used, so an unused one is refused instead,
# the one warning it is asked for; a function it always inlines escapes its
# survey, and a clash of one with another unit's is left to the judge's
# compiler to find. No other warning is asked for: the kit's own build warns.
set(include_flags)
foreach(dir IN LISTS INCLUDE_DIRS)
  list(APPEND include_flags "-I${dir}")
endforeach()
if(COMPILER_ID STREQUAL "GNU")
  set(keep_flags -w -fkeep-static-functions -fkeep-inline-functions)
else()
  set(keep_flags -Wno-everything -Werror=unused-function)
endif()
file(MAKE_DIRECTORY "${WORK_DIR}")

# A symbol that a unit defines strongly, as nm -P shows it: a name a unit
# that refers to it takes from this one alone.
set(strong_types "T|D|B|R|G|S")

function(survey unit)
  get_filename_component(name "${unit}" NAME)
  set(object "${WORK_DIR}/${name}.o")
  execute_process(COMMAND "${COMPILER}" -std=c++17 -O0 -g ${keep_flags} ${include_flags} -c "${unit}"
                          -o "${object}"
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "single_source: ${unit} does not compile alone:\n${errors}")
  endif()
  execute_process(COMMAND "${NM}" -P "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "single_source: ${NM} cannot read ${object}")
  endif()
  string(REPLACE "\n" ";" symbols "${symbols}")
  set(defines "")
  set(refers "")
  foreach(line IN LISTS symbols)
    if(line MATCHES "^([^ ]+) (${strong_types})")
      list(APPEND defines "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ]+) U")
      list(APPEND refers "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  # The names the unit's own file defines at file scope, its local ones too,
  # each function by its name without its parameters; names from the headers,
  # and the static variables within functions, are no clash.
  execute_process(COMMAND "${NM}" -l -C "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "single_source: ${NM} cannot tell where the symbols of ${object} are defined:\n${errors}")
  endif()
  string(REPLACE "${SEMICOLON_MARK}" "" symbols "${symbols}")
  string(REPLACE ";" "${SEMICOLON_MARK}" symbols "${symbols}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  set(own "")
  foreach(line IN LISTS symbols)
    if(line MATCHES "^[0-9a-f]+ [tTdDbBrR] ([^\t]+)\t(.+):[0-9]+$" AND CMAKE_MATCH_2 STREQUAL unit)
      set(symbol "${CMAKE_MATCH_1}")
      if(NOT symbol MATCHES "\\)::" AND NOT symbol MATCHES " ")
        string(REGEX REPLACE "\\(.*" "" symbol "${symbol}")
        list(APPEND own "${symbol}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES own)
  set(defines_${name} "${defines}" PARENT_SCOPE)
  set(refers_${name} "${refers}" PARENT_SCOPE)
  set(own_${name} "${own}" PARENT_SCOPE)
endfunction()

function(find_header name out)
  foreach(dir IN LISTS INCLUDE_DIRS)
    if(EXISTS "${dir}/${name}")
      set(${out} "${dir}/${name}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Every project header a unit names must be one of the program's.
function(check_includes path)
  file(STRINGS "${path}" includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
    find_header("${name}" header)
    if(header STREQUAL "")
      message(FATAL_ERROR "single_source: ${path} includes \"${name}\", which is no header in ${INCLUDE_DIRS}")
    endif()
  endforeach()
endfunction()

set(all_units ${UNITS} ${ROOTS})
foreach(unit IN LISTS all_units)
  check_includes("${unit}")
endforeach()
set(seen_names "")
foreach(unit IN LISTS all_units)
  get_filename_component(name "${unit}" NAME)
  if(name IN_LIST seen_names)
    message(FATAL_ERROR "single_source: two units are named ${name}: each unit's name must be its own")
  endif()
  list(APPEND seen_names "${name}")
  survey("${unit}")
endforeach()

# --- The units the program needs -------------------------------------------

set(taken ${ROOTS})
set(wanted "")
foreach(unit IN LISTS ROOTS)
  get_filename_component(name "${unit}" NAME)
  list(APPEND wanted ${refers_${name}})
endforeach()
set(growing TRUE)
while(growing)
  set(growing FALSE)
  foreach(unit IN LISTS UNITS)
    if(unit IN_LIST taken)
      continue()
    endif()
    get_filename_component(name "${unit}" NAME)
    foreach(symbol IN LISTS defines_${name})
      if(symbol IN_LIST wanted)
        list(APPEND taken "${unit}")
        list(APPEND wanted ${refers_${name}})
        set(growing TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()
# In the build's order: the libraries' units, each below its callers, then the roots.
set(chosen "")
foreach(unit IN LISTS all_units)
  if(unit IN_LIST taken)
    list(APPEND chosen "${unit}")
  endif()
endforeach()

# A name that two chosen units define clashes in one source.
foreach(unit IN LISTS chosen)
  get_filename_component(name "${unit}" NAME)
  foreach(symbol IN LISTS own_${name})
    string(MAKE_C_IDENTIFIER "${symbol}" key)
    if(DEFINED owner_of_${key})
      message(FATAL_ERROR "single_source: ${name} and ${owner_of_${key}} both define '${symbol}' at file "
        "scope, which clashes or overloads in one source: rename one of them")
    endif()
    set(owner_of_${key} "${name}")
  endforeach()
endforeach()

# --- The source ------------------------------------------------------------

# The lines of a text as a list.
function(text_lines text out)
  string(REPLACE ";" "${SEMICOLON_MARK}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The name a part goes by in the source: its path among the sources, or the
# file name alone of a header that the build makes.
function(shown_name path out)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
  if(NOT shown MATCHES "^src/")
    get_filename_component(shown "${path}" NAME)
  endif()
  set(${out} "${shown}" PARENT_SCOPE)
endfunction()

# Each part of the source opens with a line of its own, "// ---- NAME", where
# it begins; parts lists each NAME, in the order they come, and part_depths how
# deep each lies within the units, 0 for a unit, 1 for a header that a unit
# includes.
set(PART_MARK "// ---- ")

# The text of a file with every project header it includes put in place, each
# only the first time; included_headers lists those already taken.
function(expand_includes path out)
  file(READ "${path}" text)
  text_lines("${text}" lines)
  math(EXPR depth "${include_depth} + 1")
  set(result "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#include \"([^\"]+)\"")
      set(name "${CMAKE_MATCH_1}")
      find_header("${name}" header)
      if(header STREQUAL "")
        message(FATAL_ERROR "single_source: ${path} includes \"${name}\", which is no header in ${INCLUDE_DIRS}")
      endif()
      if(NOT header IN_LIST included_headers)
        list(APPEND included_headers "${header}")
        shown_name("${header}" shown)
        list(APPEND parts "${shown}")
        list(APPEND part_paths "${header}")
        list(APPEND part_depths "${depth}")
        set(include_depth "${depth}")
        expand_includes("${header}" header_text)
        string(APPEND result "${PART_MARK}${shown}\n${header_text}")
      endif()
    else()
      string(APPEND result "${line}\n")
    endif()
  endforeach()
  foreach(list IN ITEMS included_headers parts part_paths part_depths)
    set(${list} "${${list}}" PARENT_SCOPE)
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(included_headers "")
set(parts "")
set(part_paths "")
set(part_depths "")
set(body "")
foreach(unit IN LISTS chosen)
  shown_name("${unit}" shown)
  list(APPEND parts "${shown}")
  list(APPEND part_paths "${unit}")
  list(APPEND part_depths 0)
  set(include_depth 0)
  expand_includes("${unit}" unit_text)
  string(APPEND body "\n${PART_MARK}${shown}\n${unit_text}")
endforeach()

# --- The contents ----------------------------------------------------------

# A reviewer reads the source top down, where a judge shows it, and the parts
# stand in the order that a linker takes them, the reader's fast paths before
# the rule of the puzzle and the program's own front end. So the top of the
# source says where each part begins, with the opening words of its own
# comment: written from the parts themselves, it stays true however the units
# are split or named, and moves none of them.

# The first words of the comment that a file opens with, up to its first
# colon or full stop, on one line.
function(opening_words path out)
  file(READ "${path}" text)
  text_lines("${text}" lines)
  set(words "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^//")
      break()
    endif()
    string(REGEX REPLACE "^// ?" "" line "${line}")
    if(line STREQUAL "")
      break()
    endif()
    string(APPEND words " ${line}")
  endforeach()
  string(STRIP "${words}" words)
  string(APPEND words " ")
  foreach(stop IN ITEMS ": " ". ")
    string(FIND "${words}" "${stop}" at)
    if(at GREATER_EQUAL 0)
      string(SUBSTRING "${words}" 0 ${at} words)
      string(APPEND words " ")
    endif()
  endforeach()
  string(STRIP "${words}" words)
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# The contents' lines, none wider than this.
set(CONTENTS_WIDTH 100)
# The room a line number takes: the longest source has some thousands of lines.
set(NUMBER_WIDTH 6)

# The lines of one part's entry: where it begins, its name and its opening
# words, wrapped, each wrapped line under the words' start.
function(contents_entry number depth name words out)
  string(LENGTH "${number}" length)
  math(EXPR pad "${NUMBER_WIDTH} - ${length}")
  string(REPEAT " " ${pad} before)
  math(EXPR indent_width "${depth} * 2")
  string(REPEAT " " ${indent_width} indent)
  set(entry "")
  set(line "//${before}${number}  ${indent}${name}")
  if(NOT words STREQUAL "")
    string(APPEND line ":")
  endif()
  string(REPEAT " " ${NUMBER_WIDTH} blank)
  set(wrapped "//${blank}  ${indent}    ")
  string(REPLACE " " ";" word_list "${words}")
  foreach(word IN LISTS word_list)
    string(LENGTH "${line} ${word}" length)
    if(length GREATER CONTENTS_WIDTH)
      string(APPEND entry "${line}\n")
      set(line "${wrapped}${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(APPEND entry "${line}\n")
  set(${out} "${entry}" PARENT_SCOPE)
endfunction()

# The contents for parts that begin at the lines of the body given, with
# contents_offset lines above the body.
function(contents starts out)
  set(text "// Where each part begins, by line, and its own opening words:\n//\n")
  set(index 0)
  foreach(start IN LISTS starts)
    list(GET parts ${index} name)
    list(GET part_paths ${index} path)
    list(GET part_depths ${index} depth)
    math(EXPR number "${start} + ${contents_offset}")
    opening_words("${path}" words)
    contents_entry("${number}" "${depth}" "${name}" "${words}" entry)
    string(APPEND text "${entry}")
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} "${text}//\n" PARENT_SCOPE)
endfunction()

# The line in the body where each part's mark stands.
text_lines("${body}" body_lines)
set(starts "")
set(number 0)
set(next 0)
list(LENGTH parts part_count)
foreach(line IN LISTS body_lines)
  math(EXPR number "${number} + 1")
  if(next LESS part_count)
    list(GET parts ${next} name)
    if(line STREQUAL "${PART_MARK}${name}")
      list(APPEND starts ${number})
      math(EXPR next "${next} + 1")
    endif()
  endif()
endforeach()
if(NOT next EQUAL part_count)
  message(FATAL_ERROR "single_source: the mark of part ${next} of ${part_count} is not in the source")
endif()

file(READ "${LICENSE}" license)
string(REGEX REPLACE "\n$" "" license "${license}")
string(REGEX REPLACE "\n" "\n// " license "${license}")
string(REGEX REPLACE "// \n" "//\n" license "${license}")
set(banner "// gridcheck ${VERSION} (${commit}), generated by its build from the sources in src/:\n")
string(APPEND banner "// edit those, not this file.\n//\n")
set(licence_text "// ${license}\n")

# The contents take as many lines wherever their parts begin: the numbers have
# a fixed room. So they are written once to count their lines, then again
# with the parts' lines in the whole source.
set(contents_offset 0)
contents("${starts}" draft)
string(REGEX MATCHALL "\n" newlines "${banner}${draft}${licence_text}")
list(LENGTH newlines contents_offset)
contents("${starts}" table)
set(text "${banner}${table}${licence_text}${body}")
string(REPLACE "${SEMICOLON_MARK}" ";" text "${text}")

# Only a changed source is written anew, so that what is built from it is not redone.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
