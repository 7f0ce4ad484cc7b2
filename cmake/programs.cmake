# Helpers that keep each program's CMakeLists.txt to two or three lines.
#
#   add_program(fifteen SOURCES Form1.cpp Form1.h)
#       builds the form code as the library fifteen_forms, which the one-line main.cpp
#       and the program's tests both link, and the executable fifteen in bin/; both it and
#       the sources the launcher shows are installed. Its title and description come from the
#       README's table of programs (cmake/catalogue.cmake).
#   add_program_test(fifteen test_fifteen.cpp)
#       an in-process test on the offscreen platform (ctest label "program").
#   add_e2e_test(fifteen e2e_fifteen.cpp)
#       a test that launches bin/fifteen under Xvfb (ctest label "e2e").
#   Both take what a test needs beyond that: DEPENDS targets built first, LIBRARIES,
#   DEFINITIONS and INCLUDES. Without BUILD_TESTING they make nothing.

include(GoogleTest)

# formsuite_gtests(TARGET PREFIX LABEL TIMEOUT [ENV VAR=VALUE])
#   makes each GoogleTest case of TARGET its own ctest test, PREFIX.Suite.Case, so that a crash
#   ends one case, not the executable's hundred, and --rerun-failed reruns that one case. The
#   cases are listed when ctest runs (a sanitizer build does not run its tests while building).
#   At most one variable of the environment: a list of them would be split by the listing.
function(formsuite_gtests target prefix label timeout)
  set(props LABELS ${label} TIMEOUT ${timeout})
  if(ARGC GREATER 4)
    list(APPEND props ENVIRONMENT "${ARGV4}")
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}." DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# bin/programs.txt: the name of every program built, against which the catalogue is checked.
set(FORMSUITE_PROGRAM_LIST ${FORMSUITE_BIN_DIR}/programs.txt)
file(WRITE ${FORMSUITE_PROGRAM_LIST} "")

# bin/sources/<name>/: the program's own source files as the launcher shows them, and
# handlers.tsv, the lines of each handler found in them (scripts/sources.sh), made afresh
# whenever a source changes, so that nothing about them is kept by hand.
function(formsuite_program_sources name)
  set(files "")
  set(copies "")
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    get_filename_component(file ${f} NAME)
    list(APPEND files ${abs})
    list(APPEND copies ${FORMSUITE_BIN_DIR}/sources/${name}/${file})
  endforeach()
  set(out ${FORMSUITE_BIN_DIR}/sources/${name})
  add_custom_command(OUTPUT ${out}/handlers.tsv
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/sources.sh ${out} ${files}
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/scripts/sources.sh VERBATIM)
  add_custom_target(${name}_sources ALL DEPENDS ${out}/handlers.tsv)
  add_dependencies(${name} ${name}_sources)
  install(FILES ${copies} ${out}/handlers.tsv DESTINATION ${FORMSUITE_INSTALL_DIR}/sources/${name})
endfunction()

function(add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;DATA" ${ARGN})
  add_library(${name}_forms STATIC ${P_SOURCES})
  target_include_directories(${name}_forms PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_forms PUBLIC shell)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_forms)
  add_dependencies(${name} formsuite_data)
  install(TARGETS ${name} RUNTIME DESTINATION ${FORMSUITE_INSTALL_DIR})
  formsuite_program_sources(${name} ${P_SOURCES})
  file(APPEND ${FORMSUITE_PROGRAM_LIST} "${name}\n")
  set_property(GLOBAL APPEND PROPERTY FORMSUITE_PROGRAMS ${name})
endfunction()

# The test executable TARGET from SOURCES and the keywords above, into build/tests.
function(formsuite_test_executable target)
  cmake_parse_arguments(T "" "" "DEPENDS;LIBRARIES;DEFINITIONS;INCLUDES" ${ARGN})
  add_executable(${target} ${T_UNPARSED_ARGUMENTS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${T_LIBRARIES})
  target_compile_definitions(${target} PRIVATE ${T_DEFINITIONS})
  target_include_directories(${target} PRIVATE ${T_INCLUDES})
  foreach(d ${T_DEPENDS})
    if(TARGET ${d})
      add_dependencies(${target} ${d})
    endif()
  endforeach()
endfunction()

function(add_program_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  formsuite_test_executable(test_${name} ${ARGN})
  target_link_libraries(test_${name} PRIVATE ${name}_forms shell_testing)
  add_dependencies(test_${name} formsuite_data)
  formsuite_gtests(test_${name} program.${name} program 300 FORMSUITE_BIN_DIR=${FORMSUITE_BIN_DIR})
endfunction()

function(add_e2e_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  formsuite_test_executable(e2e_${name} ${ARGN})
  target_link_libraries(e2e_${name} PRIVATE e2e_harness)
  add_dependencies(e2e_${name} ${name})
  formsuite_gtests(e2e_${name} e2e.${name} e2e 300 FORMSUITE_BIN_DIR=${FORMSUITE_BIN_DIR})
endfunction()
