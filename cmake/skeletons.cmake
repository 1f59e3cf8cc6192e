# The problem package skeletons, one for each format that the judges' tools
# read, each with the judge kit in place: skeletons/make-package lays them out
# from the templates beside it and the built kit in build/skeletons/, next to
# a copy of itself, and an install puts that folder under
# share/gridcheck/skeletons/, from where a setter copies a skeleton out or
# has make-package start a package with the installed kit. Each skeleton
# holds the example package's submissions, a model solution and typical
# wrong ones, so that a package made from it can be judged at once.
set(GRIDCHECK_SKELETONS_DIR ${CMAKE_CURRENT_BINARY_DIR}/skeletons)
set(GRIDCHECK_SKELETONS_STAMP ${CMAKE_CURRENT_BINARY_DIR}/skeletons.stamp)
set(GRIDCHECK_MAKE_PACKAGE ${CMAKE_CURRENT_SOURCE_DIR}/skeletons/make-package)
file(GLOB_RECURSE GRIDCHECK_SKELETON_TEMPLATES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/skeletons/*)
set(GRIDCHECK_SKELETON_SUBMISSIONS ${CMAKE_CURRENT_SOURCE_DIR}/examples/markedgrid/submissions)
file(GLOB_RECURSE GRIDCHECK_SKELETON_SUBMISSION_FILES CONFIGURE_DEPENDS ${GRIDCHECK_SKELETON_SUBMISSIONS}/*)
set(commands)
foreach(format IN ITEMS legacy 2025-09)
  list(APPEND commands
    COMMAND ${GRIDCHECK_MAKE_PACKAGE} --bare --kit ${GRIDCHECK_KIT_DIR} ${format} ${GRIDCHECK_SKELETONS_DIR}/${format}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${GRIDCHECK_SKELETON_SUBMISSIONS}
            ${GRIDCHECK_SKELETONS_DIR}/${format}/submissions)
endforeach()
add_custom_command(OUTPUT ${GRIDCHECK_SKELETONS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GRIDCHECK_SKELETONS_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GRIDCHECK_SKELETONS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${GRIDCHECK_MAKE_PACKAGE} ${GRIDCHECK_SKELETONS_DIR}/
  ${commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${GRIDCHECK_SKELETONS_STAMP}
  DEPENDS ${GRIDCHECK_SKELETON_TEMPLATES} ${GRIDCHECK_SKELETON_SUBMISSION_FILES} ${GRIDCHECK_KIT_STAMP}
  COMMENT "Laying out the package skeletons in ${GRIDCHECK_SKELETONS_DIR}"
  VERBATIM)
add_custom_target(skeletons ALL DEPENDS ${GRIDCHECK_SKELETONS_STAMP})
add_dependencies(skeletons judge-kit)

install(DIRECTORY ${GRIDCHECK_SKELETONS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gridcheck/skeletons
  USE_SOURCE_PERMISSIONS)
