// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/sources/BatchQueueItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The videos of a channel batch as rows: title, state symbol and text, and the
// failure explained for users. The view colours each row by its `kind`.
class BatchQueueListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the transcription queue's view model")

public:
    enum Role { TitleRole = Qt::UserRole + 1, KindRole, SymbolRole, StateTextRole, ErrorTextRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes the controller's queue: rows that kept their id are updated in
    // place, so a progress step redraws one row.
    void setItems(const QList<BatchQueueItem>& items);

    // What a row shows, also for tests.
    static QString kindName(BatchItemState::Kind kind);
    static QString symbolFor(BatchItemState::Kind kind);
    static QString stateText(const BatchItemState& state);
    static QString errorText(const BatchQueueItem& item);

private:
    bool sameIds(const QList<BatchQueueItem>& items) const;

    QList<BatchQueueItem> m_items;
};

} // namespace qm
