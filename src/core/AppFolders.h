// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PrivateFolder.h"

#include <QString>

namespace qm {

// The folder in which the application keeps a named item (a relative path such
// as "history" or "models/v1"). The current folder is "Quillmarsh"; an item that
// exists only under an earlier folder name ("Ostrel", then "Lanterwick"; for
// logs only "Ostrel") keeps being found there, item by item. Nothing is created
// or moved: the caller appends the item and creates what it needs. An entry of
// any kind counts as present; a dangling symbolic link does not. Stateless:
// callable from any thread.
QString appDataFolder(const QString& item);       // under Application Support ($XDG_DATA_HOME)
QString appDocumentsFolder(const QString& item);  // under Documents
QString appLogsFolder(const QString& item);       // under the Logs folder ($XDG_STATE_HOME)

// The base folders that appFolder chooses among.
enum class AppFolderBase { ApplicationSupport, Documents };

// The shared rule behind appDataFolder and appDocumentsFolder.
QString appFolder(const QString& item, AppFolderBase base);


} // namespace qm
