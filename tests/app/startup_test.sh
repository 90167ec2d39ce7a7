#!/bin/sh
# Runs the game's start-up in an empty game root and checks what it leaves behind.
set -eu
game="$1"
rm -rf run && mkdir run && cd run
printf 'g_needSaveOldLogs 1\nno_such_variable 1\nw_tileSize 4\n' > config.cfg
printf 'an old log\n' > TovanLog.log
"$game"
grep -q 'main: start-up done' TovanLog.log
grep -q 'main: shut-down' TovanLog.log
grep -q 'unknown variable "no_such_variable"' TovanLog_WARNING.log
test -d crash
ls OldLogs/*_TovanLog.log >/dev/null
echo "start-up and shut-down passed"
