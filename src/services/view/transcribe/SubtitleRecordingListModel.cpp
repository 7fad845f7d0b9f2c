// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SubtitleRecordingListModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "library/LibraryDateText.h"

#include <QStringList>

namespace qm {

// Offers the library items that have segments as a pick list, copied from the caller's vector in
// its order up to a fixed limit. Each row's facts line is put together when it is read, and the
// same helper also writes a variant without the date.
int SubtitleRecordingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SubtitleRecordingListModel::data(const QModelIndex& index, int role) const
{
    // The size is cast to int so that the comparison stays signed.
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const HistoryItem& item = m_items.at(std::size_t(index.row()));
    switch (role) {
    case IdRole: return item.id.toString(QUuid::WithoutBraces);
    case TitleRole: return item.sourceName;
    case FactsRole: return facts(item, true);
    default: return {};
    }
}

QHash<int, QByteArray> SubtitleRecordingListModel::roleNames() const
{
    return {{IdRole, "itemId"}, {TitleRole, "title"}, {FactsRole, "facts"}};
}

void SubtitleRecordingListModel::setLibrary(const std::vector<HistoryItem>& items)
{
    beginResetModel();
    m_items.clear();
    // Items with text only have no timecodes to make subtitles from.
    for (const HistoryItem& item : items) {
        // The limit counts kept items, not examined ones: were it 2, a text-only item followed by
        // three with segments would yield the first two of those three.
        if (int(m_items.size()) == limit)
            break;
        if (item.segmentCount() > 0)
            m_items.push_back(item);
    }
    endResetModel();
}

QString SubtitleRecordingListModel::facts(const HistoryItem& item, bool withDate)
{
    const qint64 segments = qint64(item.segmentCount());
    // The count is used twice: as a number to choose the phrase, then as text to fill its
    // placeholder.
    QStringList parts{formatPlaceholders(localizedCount(QStringLiteral("%d segments"), segments), {QString::number(segments)})};
    if (item.language && !item.language->isEmpty())
        parts << item.language->toUpper();
    // The audio note can appear only when no date is asked for. An item in "en" with audio then
    // reads as its segment count, "EN" and the note, joined by dots; parts that do not apply leave
    // no empty separator.
    if (withDate)
        parts << libraryDateText(item.createdAt);
    else if (item.audioPath)
        parts << localized(QStringLiteral("synced with the source audio"));
    return parts.join(QStringLiteral(" · "));
}

} // namespace qm
