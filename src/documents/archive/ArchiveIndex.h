// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/archive/ArchiveMember.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace qm::DocumentArchiveExtractor {

// The table of an archive's entries, built once by openArchive. Names compare
// under canonical equivalence: `members` is keyed by the composed (NFC) form,
// so a precomposed and a decomposed spelling find the same entry.
struct ArchiveIndex {
    QStringList entryNames; // central-directory order, folders included
    qint64 expandedTotal = 0;
    qint64 compressedTotal = 0;
    QHash<QString, ArchiveMember> members;

    // The member named `name` in either composition, or null.
    const ArchiveMember* member(const QString& name) const
    {
        const auto found = members.constFind(name.normalized(QString::NormalizationForm_C));
        return found == members.constEnd() ? nullptr : &found.value();
    }
};

} // namespace qm::DocumentArchiveExtractor
