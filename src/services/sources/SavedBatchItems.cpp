// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/SavedBatchItems.h"

#include "core/SanitizedFileName.h"
#include "library/HistoryItem.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace qm {

QStringList SavedBatchItems::titlesOfFileNames(const QStringList& fileNames)
{
    static const QRegularExpression transcriptName(QStringLiteral("^\\d{1,3}\\s*-\\s*(.+)\\.txt$"));
    QStringList titles;
    for (const QString& name : fileNames) {
        if (name.startsWith(u'_'))
            continue;
        const QRegularExpressionMatch match = transcriptName.match(name);
        if (match.hasMatch())
            titles.append(match.captured(1));
    }
    return titles;
}

QStringList SavedBatchItems::fileNamesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString SavedBatchItems::titleKey(const QString& title)
{
    return sanitizedFileName(title, 80);
}

QString SavedBatchItems::linkKey(const QString& link)
{
    const QUrl url(link.trimmed());
    if (!url.isValid() || url.isRelative())
        return {};
    return url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

void SavedBatchItems::addLibraryItems(const std::vector<HistoryItem>& items, const QString& channelName)
{
    for (const HistoryItem& item : items) {
        if (item.folderName != channelName)
            continue;
        const QString link =
            item.videoMetadata && item.videoMetadata->webpageURL ? linkKey(*item.videoMetadata->webpageURL) : QString();
        if (link.isEmpty()) {
            m_titlesWithoutLink.insert(titleKey(item.sourceName));
        } else {
            m_links.insert(link);
            m_titlesWithLink.insert(titleKey(item.sourceName));
        }
    }
}

void SavedBatchItems::addFileTitles(const QStringList& titles)
{
    for (const QString& title : titles)
        m_fileTitles.insert(title);
}

bool SavedBatchItems::contains(const MediaDownloader::ChannelVideo& video) const
{
    const QString link = linkKey(video.url.toString(QUrl::FullyEncoded));
    if (!link.isEmpty() && m_links.contains(link))
        return true;
    const QString title = titleKey(video.title);
    if (m_titlesWithoutLink.contains(title))
        return true;
    // A readable file of a title the Library knows at a link belongs to that
    // link's item, which was judged above.
    return m_fileTitles.contains(title) && !m_titlesWithLink.contains(title);
}

} // namespace qm
