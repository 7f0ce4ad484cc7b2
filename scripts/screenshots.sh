#!/usr/bin/env bash
# scripts/screenshots.sh [PROGRAM...]   builds, then makes a screenshot of each program's window
# (all of them unless named) under Xvfb into docs/screenshots/, for the README and the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build Release
FORMSUITE_BIN_DIR=$PWD/build/bin build/tests/make_screenshots docs/screenshots "$@"
