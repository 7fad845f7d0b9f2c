// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The recordings the subtitles picker offers: the first 30 Library items that
// have timed segments, in the Library's order, each with its title and facts
// line. Main thread.
class SubtitleRecordingListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the subtitles pane")

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, FactsRole };

    // At most this many recordings are offered.
    static constexpr int limit = 30;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Picks the offered recordings out of the Library's items.
    void setLibrary(const std::vector<HistoryItem>& items);

    // The facts line: "<n> segments", the language in upper case when there is
    // one, then the creation date (`withDate`) or "synced with the source
    // audio" when the item has its source audio; joined by " · ".
    static QString facts(const HistoryItem& item, bool withDate);

private:
    std::vector<HistoryItem> m_items;
};

} // namespace qm
