// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackQueueItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The queued items the reports tab lists, newest first: title, status line,
// whether it stopped or is being sent, and its id.
class FeedbackQueueListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the help and feedback sheet")
public:
    enum Role { ItemIdRole = Qt::UserRole + 1, TitleRole, StatusRole, StoppedRole, SendingRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Without a support server (`hasServer` false) nothing retries, so no
    // row promises that it will.
    void setItems(const QList<FeedbackQueueItem>& queue, std::optional<QUuid> sendingID, bool hasServer = true);

    static QString titleOf(const FeedbackQueueItem& item);
    static QString statusOf(const FeedbackQueueItem& item, std::optional<QUuid> sendingID, bool hasServer = true);

private:
    QList<FeedbackQueueItem> m_items;
    std::optional<QUuid> m_sendingID;
    bool m_hasServer = true;
};

} // namespace qm
