#!/usr/bin/env bash
# Installs the build, stripped, into a fresh prefix and checks what a desktop gets: one folder
# with exactly the programs, the launcher, the office's helper and the files they read (no test,
# benchmark or build tool), every file readable by every user; a valid desktop entry and icons
# for each program and for the launcher; stripped programs and helper that start and find their
# data files; and an ordinary user whose saves in students land in a copy of the database of
# their own.
#   test_install.sh BUILD-DIR HAVE-CALC (1 where the office's helper is built)
set -euo pipefail
build=$1
have_calc=$2
source=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
runner=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$prefix"
  [ -z "$runner" ] || "${as_root[@]}" rm -rf "$runner"
}
as_root=()
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
folder=$prefix/lib/formsuite
[ -x "$folder/gallery" ] || fail "no launcher in $folder"
[ -f "$folder/catalogue.tsv" ] || fail "no catalogue in $folder"

# The installed tree, file by file, against what belongs there: the build's programs (the
# names add_program listed), the launcher and the helper with the workbook it serves; the data
# files of data/files/, the application icon, the catalogue and students' database with the copy
# kept as installed; the screenshots; for each program the handlers found in its sources and
# those sources, as the launcher shows them; and the desktop's files.
installed=$(cd "$prefix" && find . -mindepth 1 ! -type d -printf '%P\n')
programs=$(cat "$build/bin/programs.txt")
# Whether FILE is, byte for byte, a file of the same name under programs/.
from_programs() {
  local twin
  while IFS= read -r -d '' twin; do
    cmp -s "$1" "$twin" && return 0
  done < <(find "$source/programs" -type f -name "$(basename "$1")" -print0)
  return 1
}
[ -n "$programs" ] || fail "the build lists no programs"
ids=$(cut -f1 "$folder/catalogue.tsv")
executables="$(echo $programs) gallery"
[ "$have_calc" != 1 ] || executables+=" calcagent"
manifest=$(
  lib=lib/formsuite
  for e in $executables; do echo "$lib/$e"; done
  echo "$lib/catalogue.tsv"
  echo "$lib/app.ico"
  for f in "$source"/data/files/*; do echo "$lib/$(basename "$f")"; done
  [ "$have_calc" != 1 ] || echo "$lib/CPP.ODS"
  if grep -qx students <<<"$programs"; then
    echo "$lib/СТУДЕНТЫ.db"
    echo "$lib/originals/students/СТУДЕНТЫ.db"
  fi
  for f in "$source"/docs/screenshots/*.png; do echo "$lib/screenshots/$(basename "$f")"; done
  for p in $programs; do
    echo "$lib/sources/$p/handlers.tsv"
    # A program's sources: the files of its form code, one or more .cpp with their headers, each
    # as it is under programs/ (a program may be built from another's folder); never main.cpp or
    # a test, and every file a handler is in.
    sources=$(grep "^$lib/sources/$p/[^/]*[.]\(h\|cpp\)\$" <<<"$installed" \
      | grep -v -e '/main[.]cpp$' -e '/test_[^/]*$' -e '/[^/]*e2e[^/]*$' || true)
    for f in $sources; do
      ! from_programs "$prefix/$f" || echo "$f"
    done
    grep -q '[.]cpp$' <<<"$sources" || echo "$lib/sources/$p/(its form code)"
    [ ! -f "$folder/sources/$p/handlers.tsv" ] || cut -f3 "$folder/sources/$p/handlers.tsv" | sort -u | sed "s|^|$lib/sources/$p/|"
  done
  for id in $ids gallery; do
    echo "share/applications/formsuite-$id.desktop"
    for size in 16 32 48 64 128; do echo "share/icons/hicolor/${size}x$size/apps/formsuite-$id.png"; done
  done
  echo share/desktop-directories/formsuite.directory
  echo etc/xdg/menus/applications-merged/formsuite.menu
)
difference=$(diff <(LC_ALL=C sort -u <<<"$manifest") <(LC_ALL=C sort <<<"$installed") | grep '^[<>]' || true)
[ -z "$difference" ] || fail "the installed tree is not what belongs there (< missing, > not expected):"$'\n'"$difference"
# The only executables are the programs, the launcher and the helper, each stripped (so that
# `--strip` reached them: they are installed as targets).
while IFS= read -r f; do
  [ "$(head -c 4 "$prefix/$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  case " $executables " in
    *" ${f#lib/formsuite/} "*) ;;
    *) fail "$f is no program of the suite" ;;
  esac
  ! readelf -S --wide "$prefix/$f" | grep -q '[.]symtab' || fail "$f is not stripped"
done <<<"$installed"
# Every user may read all of it and start the programs.
unreadable=$(find "$prefix" -mindepth 1 \( \( ! -type d ! -perm -o=r \) -o \( -type d ! -perm -o=rx \) \) -printf '%P\n')
[ -z "$unreadable" ] || fail "other users may not read:"$'\n'"$unreadable"
for e in $executables; do
  [ -n "$(find "$folder/$e" -perm -o=x)" ] || fail "other users may not start $e"
done

# Every program of the catalogue, and the launcher, has its executable, entry and icons.
icons=()
[ -n "$ids" ] || fail "the catalogue is empty"
for id in $ids gallery; do
  entry=$prefix/share/applications/formsuite-$id.desktop
  [ -x "$folder/$id" ] || fail "$id is not installed in $folder"
  [ -f "$entry" ] || fail "no desktop entry for $id"
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  grep -qx "Exec=\"$folder/$id\"" "$entry" || fail "$entry does not start $folder/$id"
  grep -q '^Name\[ru\]=.' "$entry" || fail "$entry has no Russian name"
  # Titles can be shared: a program's entry names it beside its title.
  [ "$id" = gallery ] || grep -q "^Name\[ru\]=.* ($id)\$" "$entry" || fail "$entry does not name $id"
  # Started in the user's home folder, not in the suite's own.
  ! grep -q '^Path=' "$entry" || fail "$entry starts $id in its own folder"
  grep -q '^Comment\[ru\]=.' "$entry" || fail "$entry has no Russian comment"
  # The launcher in Education, the programs grouped in its submenu.
  if [ "$id" = gallery ]; then categories='Education;'; else categories='X-FormSuite;'; fi
  grep -qx "Categories=$categories" "$entry" || fail "$entry is not in Education as $categories"
  grep -qx "StartupWMClass=$id" "$entry" || fail "$entry does not name its window class $id"
  for size in 16 32 48 64 128; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/formsuite-$id.png
    [ -s "$icon" ] || fail "no $size-pixel icon for $id"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "the $size-pixel icon of $id is not $size pixels"
  done
  icons+=("$prefix/share/icons/hicolor/32x32/apps/formsuite-$id.png")
  # The launcher shows each program's own source, installed beside it.
  [ "$id" = gallery ] || [ -s "$folder/sources/$id/handlers.tsv" ] || fail "no sources of $id in $folder/sources"
done
# Each program's icon is its own.
[ "$(sha256sum "${icons[@]}" | cut -d' ' -f1 | sort -u | wc -l)" -eq "${#icons[@]}" ] || fail "two programs share an icon"
desktop-file-validate "$prefix/share/desktop-directories/formsuite.directory" || fail "the submenu's directory entry is not valid"
# The menu a desktop builds from them: the launcher in Education, every program in its submenu
# and none among Education's own entries.
menu=$(/usr/bin/python3 "$(dirname "$0")/menu_layout.py" "$prefix" "$prefix/desktop-config") \
  || fail "the desktop menu could not be read"
[ "$(grep -c $'^Applications/Education\tformsuite-' <<<"$menu")" -eq 1 ] \
  && grep -qx $'Applications/Education\tformsuite-gallery.desktop' <<<"$menu" \
  || fail "Education holds other entries of the suite than the launcher:"$'\n'"$menu"
for id in $ids; do
  grep -qx $'Applications/Education/[^\t]*\t'"formsuite-$id.desktop" <<<"$menu" || fail "$id is not in the submenu:"$'\n'"$menu"
done
# Nothing else lands in the menus.
entries=$(ls "$prefix/share/applications" | wc -l)
expected=$(( $(echo "$ids" | wc -w) + 1 ))
[ "$entries" -eq "$expected" ] || fail "$entries desktop entries for $expected programs"

# An installed program starts from its folder and finds its data files there: checkstyles
# loads its icons as its form loads, and a missing one is a run-time error that it writes to
# standard error ("checkstyles: Ошибка 53: ...") before its message box waits for an answer.
# So it must neither end nor write an error line in its first 2 seconds.
if [ -x "$folder/checkstyles" ]; then
  errors=$prefix/checkstyles.err
  (cd / && QT_QPA_PLATFORM=offscreen HOME="$prefix" exec "$folder/checkstyles" >/dev/null 2>"$errors") &
  pid=$!
  for tick in $(seq 0 20); do
    # An error line, read before its process is looked at: one that ended has written it all.
    error=$(grep -m1 '^checkstyles: ' "$errors" || true)
    [ -z "$error" ] || fail "the installed checkstyles reported an error: $error"
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || status=$?; fail "the installed checkstyles ended (status ${status:-0})"; }
    [ "$tick" -eq 20 ] || sleep 0.1
  done
fi
# The stripped helper still starts the office and answers through it: the program's first
# request, a figure, and the end.
if [ "$have_calc" = 1 ]; then
  errors=$prefix/calcagent.err
  answers=$(cd / && printf 'start\npi\nquit\n' | HOME="$prefix" timeout 60 "$folder/calcagent" 2>"$errors") \
    || fail "the installed calcagent failed (status $?):"$'\n'"$answers"$'\n'"$(cat "$errors")"
  [ "$(cut -f1 <<<"$answers" | tr '\n' ' ')" = "ok ok ok " ] && grep -qx $'ok\t3.14159[0-9]*' <<<"$answers" \
    || fail "the installed calcagent did not serve the office:"$'\n'"$answers"$'\n'"$(cat "$errors")"
fi
echo "installed $expected programs with desktop entries into a fresh prefix"

# Another user on this installation, which they may not write: a save in students works on the
# user's own copy of the database, the next start shows the edit, and nothing in the installed
# folder changes. Driven through the X server by the end-to-end test made for it.
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
  else
    echo "SKIP: another user's saves in students need root or sudo to act as a second user"
    exit 0
  fi
fi
user=formsuite-tester
# Made once and kept; another run making it at the same moment is as good.
if ! id -u "$user" >/dev/null 2>&1; then
  "${as_root[@]}" useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$user" \
    || id -u "$user" >/dev/null || fail "no user $user could be made"
fi
chmod 755 "$prefix"
before=$(cd "$folder" && ls -la --time-style=full-iso . && sha256sum СТУДЕНТЫ.db)
runner=$(mktemp -d)
cp "$build/tests/e2e_students" "$runner/"
mkdir "$runner/home"
chmod 755 "$runner"
"${as_root[@]}" chown "$user:" "$runner/home"
status=0
output=$("${as_root[@]}" runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$runner/home" LANG=C.UTF-8 \
  FORMSUITE_BIN_DIR="$folder" FORMSUITE_INSTALLED_STUDENTS="$folder/students" \
  "$runner/e2e_students" --gtest_also_run_disabled_tests --gtest_filter='StudentsInstalled.*' 2>&1) || status=$?
[ "$status" -eq 0 ] || { echo "$output" >&2; fail "students as $user (status $status)"; }
if grep -q '^\[  SKIPPED \]' <<<"$output"; then
  echo "SKIP: students as $user: $(grep -A1 'SKIPPED' <<<"$output" | head -3)"
  exit 0
fi
grep -q '^\[  PASSED  \] 1 test' <<<"$output" || { echo "$output" >&2; fail "students as $user did not run"; }
after=$(cd "$folder" && ls -la --time-style=full-iso . && sha256sum СТУДЕНТЫ.db)
[ "$before" = "$after" ] || fail "the installed folder changed while $user used students"
echo "students as $user saved into their own copy and saw the edit again; the installation is unchanged"
