# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the names `scripts/fuzz list` prints with the fuzz targets the
# build adds: a target the script does not list is never built or run by it.
#
#   cmake -DSCRIPT=<scripts/fuzz> "-DTARGETS=<name> <name> ..." -P ScriptListsEveryTarget.cmake
execute_process(COMMAND bash ${SCRIPT} list OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} list failed (${status})")
endif()
string(REGEX REPLACE "\n$" "" listed "${listed}")
string(REPLACE "\n" ";" listed "${listed}")
separate_arguments(targets UNIX_COMMAND "${TARGETS}")

set(unlisted ${targets})
list(REMOVE_ITEM unlisted ${listed})
set(unknown ${listed})
list(REMOVE_ITEM unknown ${targets})
if(unlisted OR unknown)
  message(FATAL_ERROR "scripts/fuzz list leaves out: ${unlisted}; names no target: ${unknown}")
endif()
list(LENGTH targets count)
message(STATUS "scripts/fuzz lists all ${count} targets")
