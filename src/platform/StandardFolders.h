// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The user's base folders on Linux, standing in for the platform folders the
// application uses: Application Support is $XDG_DATA_HOME (~/.local/share),
// Documents is the XDG documents folder (~/Documents), the Logs folder is
// $XDG_STATE_HOME (~/.local/state), preferences live in $XDG_CONFIG_HOME
// (~/.config) and caches in $XDG_CACHE_HOME (~/.cache). Each is read from the environment at every call, so a test can
// point the whole application at a temporary home.
namespace StandardFolders {

QString applicationSupport();
QString documents();
QString logs();
QString configuration();
QString cache();

} // namespace StandardFolders

} // namespace qm
