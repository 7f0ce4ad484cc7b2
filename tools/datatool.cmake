# What the picture tools share (cardstrips, cppbitmaps, formpictures, mbxicons): each is a
# project of its own, built by hand only to draw its pictures again, from its main.cpp and
# the shell's file writers it names.
#
#   cmake_minimum_required(VERSION 3.25)
#   project(NAME LANGUAGES CXX)
#   include(../datatool.cmake)
#   formsuite_data_tool(NAME bmpfile.cpp ...)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
add_compile_options(-Wall -Wextra)

find_package(Qt6 REQUIRED COMPONENTS Core Gui)

set(FORMSUITE_SHELL_DIR ${CMAKE_CURRENT_LIST_DIR}/../shell/pictures)

# The tool NAME from main.cpp and the given files of the shell.
function(formsuite_data_tool name)
  list(TRANSFORM ARGN PREPEND ${FORMSUITE_SHELL_DIR}/)
  add_executable(${name} main.cpp ${ARGN})
  target_include_directories(${name} PRIVATE ${FORMSUITE_SHELL_DIR})
  target_link_libraries(${name} PRIVATE Qt6::Gui Qt6::Core)
endfunction()
