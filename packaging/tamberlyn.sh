#!/bin/sh
# Starts Tamberlyn from its program folder, which holds the program and the files it reads beside
# itself. The folder is found relative to this script, so the installation can live under any prefix.
here=$(dirname "$(readlink -f "$0")")
exec "$here/@TAMBERLYN_LAUNCHER_TO_PROGRAM@/tamberlyn" "$@"
