# Installation: `cmake --install build --prefix P` puts the programs, the launcher and every file
# they read into one folder, P/lib/formsuite (so each program finds its data files beside itself,
# as in the build), and a desktop entry and icons for each of them under P/share, so that they
# appear in a desktop's menu.

set(FORMSUITE_INSTALL_DIR lib/formsuite)

# The output folder is the program folder: the programs, their data files, the catalogue and the
# screenshots the launcher shows.
install(DIRECTORY ${FORMSUITE_BIN_DIR}/ DESTINATION ${FORMSUITE_INSTALL_DIR} USE_SOURCE_PERMISSIONS)

formsuite_desktop_template(gallery "Учебные программы"
  "The suite's teaching programs: choose one and start it"
  "Учебные оконные программы: код, события и запуск" "Education@SEMICOLON@")

# The desktop entries (from the templates the catalogue wrote) and their icons, at install time,
# when the prefix is known.
install(CODE "
  set(folder \"\${CMAKE_INSTALL_PREFIX}/${FORMSUITE_INSTALL_DIR}\")
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share\")
  file(GLOB templates \"${CMAKE_BINARY_DIR}/desktop/*.desktop.in\")
  foreach(t \${templates})
    get_filename_component(file \${t} NAME)
    string(REGEX REPLACE \"[.]in$\" \"\" file \${file})
    string(REGEX REPLACE \"[.]desktop$\" \"\" id \${file})
    file(READ \${t} entry)
    string(REPLACE \"@FOLDER@\" \"\${folder}\" entry \"\${entry}\")
    message(STATUS \"Installing: \${root}/applications/\${file}\")
    file(WRITE \"\${root}/applications/\${file}\" \"\${entry}\")
    string(REGEX REPLACE \"^formsuite-\" \"\" name \${id})
    foreach(size 16 32 48 64 128)
      set(icon \"${CMAKE_BINARY_DIR}/icons/\${name}-\${size}.png\")
      if(NOT EXISTS \${icon})
        set(icon \"${CMAKE_BINARY_DIR}/icons/app-32.png\")
      endif()
      file(MAKE_DIRECTORY \"\${root}/icons/hicolor/\${size}x\${size}/apps\")
      file(COPY_FILE \${icon} \"\${root}/icons/hicolor/\${size}x\${size}/apps/\${id}.png\")
    endforeach()
  endforeach()
  # The submenu the programs are grouped in: its name and icon, and the menu rule that makes it
  # (in the system's configuration folder, where desktops read it, for a prefix of /usr or
  # /usr/local; in the prefix's own otherwise).
  file(MAKE_DIRECTORY \"\${root}/desktop-directories\")
  file(COPY_FILE \"${PROJECT_SOURCE_DIR}/cmake/formsuite.directory\" \"\${root}/desktop-directories/formsuite.directory\")
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" OR CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\")
    set(xdg \"\$ENV{DESTDIR}/etc/xdg\")
  else()
    set(xdg \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/etc/xdg\")
  endif()
  message(STATUS \"Installing: \${xdg}/menus/applications-merged/formsuite.menu\")
  file(MAKE_DIRECTORY \"\${xdg}/menus/applications-merged\")
  file(COPY_FILE \"${PROJECT_SOURCE_DIR}/cmake/formsuite.menu\" \"\${xdg}/menus/applications-merged/formsuite.menu\")
")
