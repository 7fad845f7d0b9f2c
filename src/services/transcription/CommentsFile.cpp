// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/CommentsFile.h"

#include "core/AppFolders.h"
#include "core/SanitizedFileName.h"
#include "services/transcription/FreshFiles.h"

#include <QDir>

namespace qm {

void writeCommentsFile(const QString& folder, const QString& title, const QString& text)
{
    QDir().mkpath(folder);
    const QString baseName = sanitizedFileName(title, 80) + QStringLiteral(" — comments");
    try {
        const QStringList claimed = freshfiles::claimFreeNames(folder, baseName, {QStringLiteral("txt")});
        freshfiles::fillClaimedFile(claimed.first(), text.toUtf8());
    } catch (const FreshFileError&) {
        // The writer has logged it; a thread that could not be kept never fails the run.
    }
}

QString commentsFolder()
{
    return appDocumentsFolder(QStringLiteral("History")) + QStringLiteral("/History");
}

} // namespace qm
