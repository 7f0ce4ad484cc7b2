#!/usr/bin/python3
# Prints the desktop menu that a desktop builds from an installation's entries and its merged
# menu file, as "Menu/Submenu<TAB>entry id" lines, through the freedesktop menu implementation
# of python3-xdg. The desktop's own base menu is a small one here (Education holding what has
# that category, and the merged files), as the desktops' menus have it.
#   menu_layout.py PREFIX CONFIG-FOLDER
import os
import sys

prefix, config = sys.argv[1], sys.argv[2]
os.makedirs(os.path.join(config, "menus"), exist_ok=True)
with open(os.path.join(config, "menus", "applications.menu"), "w") as f:
    f.write("""<Menu>
  <Name>Applications</Name>
  <DefaultAppDirs/>
  <DefaultDirectoryDirs/>
  <DefaultMergeDirs/>
  <Menu>
    <Name>Education</Name>
    <Include><Category>Education</Category></Include>
  </Menu>
</Menu>
""")
os.environ["XDG_CONFIG_DIRS"] = config + ":" + os.path.join(prefix, "etc", "xdg")
os.environ["XDG_DATA_DIRS"] = os.path.join(prefix, "share")
os.environ["XDG_CONFIG_HOME"] = os.path.join(config, "home")
os.environ["XDG_DATA_HOME"] = os.path.join(config, "home")
os.environ["XDG_MENU_PREFIX"] = ""

import xdg.Menu  # noqa: E402 (reads the environment when imported)


def walk(menu, path):
    for entry in menu.getEntries():
        if isinstance(entry, xdg.Menu.Menu):
            walk(entry, path + "/" + entry.getName())
        elif isinstance(entry, xdg.Menu.MenuEntry):
            print("%s\t%s" % (path, entry.DesktopFileID))


walk(xdg.Menu.parse(os.path.join(config, "menus", "applications.menu")), "Applications")
