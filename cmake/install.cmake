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
  "Учебные оконные программы: выбрать и запустить")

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
    foreach(size 16 32)
      file(MAKE_DIRECTORY \"\${root}/icons/hicolor/\${size}x\${size}/apps\")
      file(COPY_FILE \"${CMAKE_BINARY_DIR}/icons/app-\${size}.png\"
           \"\${root}/icons/hicolor/\${size}x\${size}/apps/\${id}.png\")
    endforeach()
  endforeach()
")
