# Installation: `cmake --install build --prefix P [--strip]` puts the programs, the launcher,
# the office's helper and every file they read into one folder, P/lib/formsuite (laid out as
# bin/, so each program finds its data files and its helper beside itself), and a desktop entry
# and icons for each of them under P/share, so that they appear in a desktop's menu.
#
# What goes into the program folder is installed by the rule that builds it: the executables
# as targets (add_program, gallery/, shell/office/agent/), the data files, the catalogue, the
# sources and the screenshots the launcher shows as files. Nothing else of the build is
# installed: no tests, benchmarks or the tools that draw icons and write data files.

formsuite_desktop_template(gallery "Учебные программы"
  "The suite's teaching programs: choose one and start it"
  "Учебные оконные программы: код, события и запуск" "Education@SEMICOLON@")

# One entry for each template the catalogue wrote (a program with a row in the README's table,
# and the launcher), each with its icon at every size the menus ask for (tools/progicons).
file(GLOB templates ${CMAKE_BINARY_DIR}/desktop/*.desktop.in)
list(SORT templates)
foreach(t ${templates})
  get_filename_component(id ${t} NAME)
  string(REGEX REPLACE "[.]desktop[.]in$" "" id ${id})
  string(REGEX REPLACE "^formsuite-" "" name ${id})
  foreach(size 16 32 48 64 128)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${name}-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${id}.png)
  endforeach()
endforeach()
# The submenu the programs are grouped in: its name and icon.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/formsuite.directory DESTINATION share/desktop-directories)

# What depends on the prefix, which is known only when installing: an entry's command names
# the installed program folder, and the menu rule that makes the submenu goes into the
# system's configuration folder, where desktops read it, for a prefix of /usr or /usr/local,
# and into the prefix's own otherwise. The entries are written with that folder into
# build/desktop/installed/ and installed from there, so that they are listed with the rest in
# install_manifest.txt.
install(CODE "
  set(folder \"\${CMAKE_INSTALL_PREFIX}/${FORMSUITE_INSTALL_DIR}\")
  set(written \"${CMAKE_BINARY_DIR}/desktop/installed\")
  file(REMOVE_RECURSE \"\${written}\")
  foreach(t ${templates})
    get_filename_component(file \${t} NAME)
    string(REGEX REPLACE \"[.]in$\" \"\" file \${file})
    file(READ \${t} entry)
    string(REPLACE \"@FOLDER@\" \"\${folder}\" entry \"\${entry}\")
    file(WRITE \"\${written}/\${file}\" \"\${entry}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE FILES \"\${written}/\${file}\")
  endforeach()
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" OR CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\")
    set(xdg \"/etc/xdg\")
  else()
    set(xdg \"\${CMAKE_INSTALL_PREFIX}/etc/xdg\")
  endif()
  file(INSTALL DESTINATION \"\${xdg}/menus/applications-merged\" TYPE FILE
    FILES \"${PROJECT_SOURCE_DIR}/cmake/formsuite.menu\")
")
