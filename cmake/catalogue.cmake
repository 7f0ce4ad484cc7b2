# The catalogue of programs, written at configure time to bin/catalogue.tsv for the launcher, the
# installed desktop entries and ./run.
#
# The README's table of programs is the one list of names, titles and descriptions, read by
# scripts/programs.sh (the one reader of it, which ./run uses too).
#
# Each program's subsystem is the folder it lives in (programs/<subsystem>/<name>/). A line of
# the catalogue is: name, subsystem, title, Russian description, English description, the data
# files the program writes (separated by commas, often none), and then its hints, one a field.
# The hints and data files come from programs/workbench.tsv, kept beside the table.

# A desktop entry for the menus, as a template in build/desktop/ whose @FOLDER@ the installation
# replaces with the installed program folder (see install.cmake). It names no working folder:
# a program started from a menu starts where the desktop starts it (the user's home folder),
# never in the suite's own folder, whose files it finds anyway.
# Its icon is the program's own (tools/progicons), its StartupWMClass the class of its windows
# (the executable's name), and its categories put it in the desktop's menu: the launcher in
# Education itself, the programs in a submenu of it of their own, «Учебные программы» (their
# one category, X-FormSuite, which cmake/formsuite.menu places there; without that menu file a
# desktop shows them among its other programs).
function(formsuite_desktop_template id name comment_en comment_ru categories)
  set(entry "[Desktop Entry]
Type=Application
Version=1.0
Name=${name}
Name[ru]=${name}
Comment=${comment_ru}
Comment[ru]=${comment_ru}
Exec=\"@FOLDER@/${id}\"
Icon=formsuite-${id}
Terminal=false
StartupWMClass=${id}
Categories=${categories}
")
  string(REPLACE "@SEMICOLON@" ";" entry "${entry}")
  file(WRITE ${CMAKE_BINARY_DIR}/desktop/formsuite-${id}.desktop.in "${entry}")
endfunction()

function(formsuite_write_catalogue readme notes out)
  set(dirs ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme} ${notes})
  # (the notes hold no ";": it would split their lines here)
  file(STRINGS ${notes} note_lines ENCODING UTF-8 REGEX "^[a-z0-9]+\t")
  foreach(note ${note_lines})
    string(REPLACE "\t" ";" fields "${note}")
    list(LENGTH fields n)
    if(NOT n EQUAL 3)
      message(FATAL_ERROR "${notes}: not three fields: ${note}")
    endif()
    list(GET fields 0 program)
    list(GET fields 1 kind)
    list(GET fields 2 what)
    if(kind STREQUAL "hint")
      string(APPEND hints_${program} "\t${what}")
    elseif(kind STREQUAL "data")
      if(DEFINED data_${program})
        string(APPEND data_${program} ",${what}")
      else()
        set(data_${program} "${what}")
      endif()
    else()
      message(FATAL_ERROR "${notes}: unknown kind ${kind}: ${note}")
    endif()
  endforeach()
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
    set(line "${name}\t${subsystem}\t${title}\t${russian}\t${english}\t${data_${name}}${hints_${name}}\n")
    string(REPLACE "@SEMICOLON@" ";" line "${line}")
    string(APPEND text "${line}")
    if(russian STREQUAL "")
      set(russian "${english}")
    endif()
    # The menus show the program's name beside its title: some titles are shared
    # (polarplot and polarsheet, the three dancers).
    formsuite_desktop_template(${name} "${title} (${name})" "${english}" "${russian}" "X-FormSuite@SEMICOLON@")
  endforeach()
  foreach(d ${dirs})
    get_filename_component(dn ${d} NAME)
    if(NOT dn IN_LIST listed)
      message(WARNING "The program ${dn} has no row in the README's table of programs")
    endif()
  endforeach()
  file(WRITE ${out} "${text}")
endfunction()
