// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>

namespace qm {

// What the user-defaults store finds at its file's path when it starts: the
// values to begin with, and where changes may be written, if anywhere.
//
// - No file: no values; changes create the file.
// - A regular file: its values. One that cannot be parsed is first copied to
//   "<path>.corrupt", so its values can still be recovered by hand, and the
//   first change replaces it. The copy never keeps the values of the secrets
//   earlier versions held in the clear (see DamagedDefaultsCopy), nor does a
//   copy an earlier version left.
// - A symbolic link to a regular file the user owns (dotfile managers keep the
//   file elsewhere and link it here): the target's values; changes replace the
//   target, beside it, so the link stays and points to the new contents.
// - Anything else (a file that cannot be read, a link to something else or to
//   nothing, a target that cannot be parsed, a folder): the values it could
//   give, and changes are kept for the session only, so nothing the user has
//   is ever written over. `sessionOnlyReason` says why.
// A link's target is never copied: the copy would be a second copy of a file
// kept elsewhere. A file (or link target) larger than `maximumFileBytes` is
// not read at all and is left as it is, for the session only: settings never
// come near that size, and reading it whole could fill memory.
struct UserDefaultsFile {
    static constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

    QHash<QString, QJsonValue> values;
    // Where changes are written; empty when they are kept for the session only.
    QString writePath;
    QString sessionOnlyReason;

    static UserDefaultsFile open(const QString& path);
};

} // namespace qm
