// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/MediaContentTypes.h"

#include "core/Localization.h"
#include "services/media/MediaExtensions.h"

#include <QMimeDatabase>
#include <QSet>

namespace qm {

// Turns the sorted media extensions into the forms a file chooser takes: MIME types, and glob
// patterns that the dialog filter joins with spaces behind a localized label.
QStringList supportedMediaContentTypes()
{
    QStringList types{QStringLiteral("audio/*"), QStringLiteral("video/*")};
    QSet<QString> seen(types.begin(), types.end());
    const QMimeDatabase database;
    for (const QString& extension : MediaDownloader::sortedMediaExtensions()) {
        // MatchExtension judges by the name alone, so the made-up file never has to exist.
        const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
        // An unknown extension comes back as the default type, which says nothing.
        if (!type.isValid() || type.isDefault() || seen.contains(type.name()))
            continue;
        seen.insert(type.name());
        types.append(type.name());
    }
    return types;
}

QStringList mediaFileNamePatterns()
{
    QStringList patterns;
    for (const QString& extension : MediaDownloader::sortedMediaExtensions()) {
        patterns.append(QStringLiteral("*.") + extension);
        // Mixed case such as "*.Mp3" gets no pattern.
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    return patterns;
}

QString mediaFileDialogFilter()
{
    return localized(QStringLiteral("Audio and video files")) + QStringLiteral(" (")
        + mediaFileNamePatterns().join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace qm
