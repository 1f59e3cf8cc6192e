# Installation and the Debian package.
set(GRIDCHECK_PLACEHOLDER_MAINTAINER "gridcheck packager <packager@example.org>")
set(GRIDCHECK_MAINTAINER "${GRIDCHECK_PLACEHOLDER_MAINTAINER}" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\": a packager sets it to their own")

install(TARGETS ${GRIDCHECK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install also drops the compilers' notes of their own versions,
# which no one needs at run time.
if(CMAKE_OBJCOPY)
  foreach(program IN LISTS GRIDCHECK_PROGRAMS)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  endforeach()
endif()

# Manual pages are installed compressed, as Debian and most systems keep them.
# The front ends and the setter's tools, make-package on the search path
# among them, are documented on the same page, each through a link made in
# the build tree, so that the install lists the links and an uninstall from
# install_manifest.txt removes them.
set(GRIDCHECK_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
set(GRIDCHECK_MAN_GZ ${GRIDCHECK_MAN_DIR}/gridcheck.1.gz)
add_custom_command(OUTPUT ${GRIDCHECK_MAN_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GRIDCHECK_MAN_DIR}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/man/gridcheck.1 > ${GRIDCHECK_MAN_GZ}
  DEPENDS man/gridcheck.1 VERBATIM)
set(GRIDCHECK_MAN_LINKS)
foreach(program IN LISTS GRIDCHECK_PROGRAMS ITEMS gridcheck-make-package)
  if(NOT program STREQUAL "gridcheck")
    set(link ${GRIDCHECK_MAN_DIR}/${program}.1.gz)
    add_custom_command(OUTPUT ${link}
      COMMAND ${CMAKE_COMMAND} -E create_symlink gridcheck.1.gz ${link}
      DEPENDS ${GRIDCHECK_MAN_GZ} VERBATIM)
    list(APPEND GRIDCHECK_MAN_LINKS ${link})
  endif()
endforeach()
add_custom_target(gridcheck_man ALL DEPENDS ${GRIDCHECK_MAN_GZ} ${GRIDCHECK_MAN_LINKS})
install(FILES ${GRIDCHECK_MAN_GZ} ${GRIDCHECK_MAN_LINKS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's copyright file, in Debian's machine-readable format, takes the
# notice and the licence text from LICENSE.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE GRIDCHECK_LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${GRIDCHECK_LICENSE}")
set(GRIDCHECK_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${GRIDCHECK_LICENSE}" "Permission" terms_start)
string(SUBSTRING "${GRIDCHECK_LICENSE}" ${terms_start} -1 GRIDCHECK_LICENSE_TEXT)
string(STRIP "${GRIDCHECK_LICENSE_TEXT}" GRIDCHECK_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" GRIDCHECK_LICENSE_TEXT "${GRIDCHECK_LICENSE_TEXT}")
string(REPLACE "\n" "\n " GRIDCHECK_LICENSE_TEXT " ${GRIDCHECK_LICENSE_TEXT}")
set(GRIDCHECK_DOC_DIR ${CMAKE_CURRENT_BINARY_DIR}/doc)
configure_file(packaging/copyright.in ${GRIDCHECK_DOC_DIR}/copyright @ONLY)

# The changelog of a native package: its latest entry must be this version.
file(STRINGS packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^gridcheck \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()
configure_file(packaging/changelog ${GRIDCHECK_DOC_DIR}/changelog @ONLY)
set(GRIDCHECK_CHANGELOG_GZ ${GRIDCHECK_DOC_DIR}/changelog.gz)
add_custom_command(OUTPUT ${GRIDCHECK_CHANGELOG_GZ}
  COMMAND gzip -9 -n -c ${GRIDCHECK_DOC_DIR}/changelog > ${GRIDCHECK_CHANGELOG_GZ}
  DEPENDS ${GRIDCHECK_DOC_DIR}/changelog VERBATIM)
add_custom_target(gridcheck_doc ALL DEPENDS ${GRIDCHECK_CHANGELOG_GZ})
install(FILES ${GRIDCHECK_DOC_DIR}/copyright ${GRIDCHECK_CHANGELOG_GZ}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The lintian overrides speak of the Debian package alone: they are a component
# of their own, which a plain install leaves out and CPack puts in (a staged
# install for another Debian package takes it with --component debian).
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME gridcheck COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gridcheck)
set(CPACK_PACKAGE_VENDOR "the gridcheck developers")
set(CPACK_PACKAGE_CONTACT "${GRIDCHECK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GRIDCHECK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "answer checker for a grid-marking puzzle")
# Debian shows the description as it stands: each line under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "gridcheck validates a puzzle file and a proposed answer strictly, checks
every digit of the puzzle against the marks around it, and writes a one-line
verdict. Native front ends serve as the output and input validators of
Kattis and DOMjudge, as the checker and validator of testlib-based judges,
and as the checker of CMS; two visualizers draw a team's output and a puzzle
with its answer as SVG pictures. For the problem setter, a generator writes
test puzzles with their answers, the same bytes from every build, and a
checker of a package's whole test data prints a table and writes a page.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Everything a plain install writes, and then the Debian component.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};ALL;/" "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};debian;/")
# cpack reads this file as it starts, and warns there when the maintainer is
# still the placeholder.
set(CPACK_GRIDCHECK_PLACEHOLDER_MAINTAINER "${GRIDCHECK_PLACEHOLDER_MAINTAINER}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack_checks.cmake)
include(CPack)
