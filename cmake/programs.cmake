# Helpers that keep each program's CMakeLists.txt to two or three lines.
#
#   add_program(fifteen SOURCES Form1.cpp Form1.h)
#       builds the form code as the library fifteen_forms, which the one-line main.cpp
#       and the program's tests both link, and the executable fifteen in bin/. Its title and
#       description come from the README's table of programs (cmake/catalogue.cmake).
#   add_program_test(fifteen test_fifteen.cpp)
#       an in-process test on the offscreen platform (ctest label "program").
#   add_e2e_test(fifteen e2e_fifteen.cpp)
#       a test that launches bin/fifteen under Xvfb (ctest label "e2e").

# bin/programs.txt: the name of every program built, against which the catalogue is checked.
set(FORMSUITE_PROGRAM_LIST ${FORMSUITE_BIN_DIR}/programs.txt)
file(WRITE ${FORMSUITE_PROGRAM_LIST} "")

function(add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;DATA" ${ARGN})
  add_library(${name}_forms STATIC ${P_SOURCES})
  target_include_directories(${name}_forms PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_forms PUBLIC shell)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_forms)
  add_dependencies(${name} formsuite_data)
  file(APPEND ${FORMSUITE_PROGRAM_LIST} "${name}\n")
  set_property(GLOBAL APPEND PROPERTY FORMSUITE_PROGRAMS ${name})
endfunction()

function(add_program_test name)
  add_executable(test_${name} ${ARGN})
  target_link_libraries(test_${name} PRIVATE ${name}_forms shell_testing)
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(test_${name} formsuite_data)
  add_test(NAME program.${name} COMMAND test_${name})
  set_tests_properties(program.${name} PROPERTIES LABELS program
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FORMSUITE_BIN_DIR=${FORMSUITE_BIN_DIR}" TIMEOUT 300)
endfunction()

function(add_e2e_test name)
  add_executable(e2e_${name} ${ARGN})
  target_link_libraries(e2e_${name} PRIVATE e2e_harness)
  set_target_properties(e2e_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(e2e_${name} ${name})
  add_test(NAME e2e.${name} COMMAND e2e_${name})
  set_tests_properties(e2e.${name} PROPERTIES LABELS e2e
    ENVIRONMENT "FORMSUITE_BIN_DIR=${FORMSUITE_BIN_DIR}" TIMEOUT 300)
endfunction()
