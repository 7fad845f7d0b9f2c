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

// The application's own temporary folder, $XDG_CACHE_HOME/Quillmarsh/tmp,
// created 0700 when missing. Every temporary file of the application lies
// here: /tmp is shared between the users of the machine, and the runtime
// folder is a small RAM disk that one large download would fill. Empty when
// the folder cannot be created.
QString appTemporaryFolder();
// A new, unused path in that folder: `prefix`, a UUID, then `suffix`
// ("ostrel-" … ".m4a"). Nothing is created; empty when the folder is missing.
QString appTemporaryFilePath(const QString& prefix, const QString& suffix = {});
// A new folder of its own in that folder, `prefix` and a UUID, created 0700, for
// one run that writes several files; empty when it cannot be created.
QString createAppTemporaryFolder(const QString& prefix);

// The base folders that appFolder chooses among.
enum class AppFolderBase { ApplicationSupport, Documents };

// The shared rule behind appDataFolder and appDocumentsFolder.
QString appFolder(const QString& item, AppFolderBase base);


} // namespace qm
