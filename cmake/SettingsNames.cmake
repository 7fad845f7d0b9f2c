# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the names-only form of the settings list: one row per setting with its
# type, property and setter, without the key and the default.
#
#   cmake -DLIST=<SettingsList.h> -DOUTPUT=<SettingsNames.h> -P SettingsNames.cmake
#
# The settings store's header and the key descriptors' header expand this form,
# so a change to a setting's key or default recompiles only the few sources that
# include SettingsList.h itself. The output is written only when its text
# changes, and the build treats an unchanged output as up to date.
file(READ "${LIST}" text)
# The rows follow the macro's own line; the comment above it shows their form.
string(FIND "${text}" "#define QM_SETTINGS_LIST(" listStart)
if(listStart EQUAL -1)
  message(FATAL_ERROR "no QM_SETTINGS_LIST in ${LIST}")
endif()
string(SUBSTRING "${text}" ${listStart} -1 text)
# Each row's start: the macro, the type, the property and the setter. Matching
# over the whole text keeps CMake's list separators out of the way: no match
# holds a semicolon.
string(REGEX MATCHALL "[ \t](X|X_CUSTOM_SETTER)\\([A-Za-z0-9_:]+, *[A-Za-z0-9_]+, *[A-Za-z0-9_]+," starts "${text}")
set(rows "")
foreach(start IN LISTS starts)
  string(REGEX REPLACE "^[ \t](X|X_CUSTOM_SETTER)\\(([A-Za-z0-9_:]+), *([A-Za-z0-9_]+), *([A-Za-z0-9_]+),$"
                       "    \\1(\\2, \\3, \\4) \\\\\n" row "${start}")
  string(APPEND rows "${row}")
endforeach()
if(rows STREQUAL "")
  message(FATAL_ERROR "no setting rows found in ${LIST}")
endif()
set(header "// Generated from src/core/settings/SettingsList.h by cmake/SettingsNames.cmake; do not edit.
#pragma once

// X(Type, name, setter) and X_CUSTOM_SETTER(Type, name, setter), one per row
// of QM_SETTINGS_LIST, in the same order.
#define QM_SETTINGS_NAMES(X, X_CUSTOM_SETTER) \\
${rows}    /* end of the list */
")
file(WRITE "${OUTPUT}.new" "${header}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
