# The catalogue of programs, written at configure time to bin/catalogue.tsv for the launcher, the
# installed desktop entries and ./run.
#
# The README's table of programs is the one list of names, titles and descriptions, read by
# scripts/programs.sh (the one reader of it, which ./run uses too).
#
# Each program's subsystem is the folder it lives in (programs/<subsystem>/<name>/). A line of
# the catalogue is: name, subsystem, title, Russian description, English description.

# A desktop entry for the menus, as a template in build/desktop/ whose @FOLDER@ the installation
# replaces with the installed program folder (see install.cmake). It names no working folder:
# a program started from a menu starts where the desktop starts it (the user's home folder),
# never in the suite's own folder, whose files it finds anyway.
function(formsuite_desktop_template id name comment_en comment_ru)
  set(entry "[Desktop Entry]
Type=Application
Version=1.0
Name=${name}
Name[ru]=${name}
Comment=${comment_en}
Comment[ru]=${comment_ru}
Exec=\"@FOLDER@/${id}\"
Icon=formsuite-${id}
Terminal=false
Categories=Education;
")
  string(REPLACE "@SEMICOLON@" ";" entry "${entry}")
  file(WRITE ${CMAKE_BINARY_DIR}/desktop/formsuite-${id}.desktop.in "${entry}")
endfunction()

function(formsuite_write_catalogue readme out)
  set(dirs ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/programs.sh ${readme}
    OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
  set(text "")
  set(listed "")
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/desktop)
  # (a ";" in a cell would split CMake's list: it travels as a placeholder)
  string(REPLACE ";" "@SEMICOLON@" table "${table}")
  string(REPLACE "\n" ";" rows "${table}")
  foreach(row ${rows})
    string(REPLACE "\t" ";" cells "${row}")
    list(GET cells 0 name)
    list(GET cells 1 title)
    list(GET cells 2 russian)
    list(GET cells 3 english)
    # The subsystem is the folder above the program's own.
    set(subsystem "")
    foreach(d ${dirs})
      get_filename_component(dn ${d} NAME)
      if(dn STREQUAL name)
        get_filename_component(parent ${d} DIRECTORY)
        get_filename_component(subsystem ${parent} NAME)
      endif()
    endforeach()
    if(subsystem STREQUAL "")
      continue() # a row for a program that is not built here
    endif()
    list(APPEND listed ${name})
    set(line "${name}\t${subsystem}\t${title}\t${russian}\t${english}\n")
    string(REPLACE "@SEMICOLON@" ";" line "${line}")
    string(APPEND text "${line}")
    if(russian STREQUAL "")
      set(russian "${english}")
    endif()
    # The menus show the program's name beside its title: some titles are shared
    # (polarplot and polarsheet, the three dancers).
    formsuite_desktop_template(${name} "${title} (${name})" "${english}" "${russian}")
  endforeach()
  foreach(d ${dirs})
    get_filename_component(dn ${d} NAME)
    if(NOT dn IN_LIST listed)
      message(WARNING "The program ${dn} has no row in the README's table of programs")
    endif()
  endforeach()
  file(WRITE ${out} "${text}")
endfunction()
