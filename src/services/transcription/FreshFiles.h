// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qm {

// A file could not be created or written; the message is the user-facing
// description in the interface language.
class FreshFileError : public std::runtime_error {
public:
    explicit FreshFileError(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromStdString(what()); }
};

// Exports that never replace a file already there. A name is claimed by
// creating the file exclusively (empty), then filled through a temporary copy
// renamed over the claim, so a reader never sees half a file and a failed
// write leaves nothing behind. Blocking file work: call off the main thread.
namespace freshfiles {

// Claims "<base>.<ext>" in `folder` for every extension, or, when any of them
// is taken, the first "<base> (n).<ext>" set (n from 2) that is free for all
// of them, so files written together keep one name. Returns the claimed
// paths in the order of `extensions`. Throws FreshFileError.
QStringList claimFreeNames(const QString& folder, const QString& baseName, const QStringList& extensions);

// Writes `contents` over a claimed (empty) file. On failure the claim is
// removed too, and FreshFileError is thrown.
void fillClaimedFile(const QString& path, const QByteArray& contents);

// Removes claimed files that will not be filled.
void releaseClaims(const QStringList& paths);

} // namespace freshfiles

} // namespace qm
