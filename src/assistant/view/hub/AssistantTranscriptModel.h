// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantMessage.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The rows of the chat transcript: the newest messages of the window the
// chat screen shows, oldest first. A reply that streams in changes its row
// in place and new messages are appended, so the view keeps its delegates
// and its scroll position.
class AssistantTranscriptModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the chat screen's view model")

public:
    enum Role { IdRole = Qt::UserRole + 1, RoleNameRole, TextRole };

    using QAbstractListModel::QAbstractListModel;

    // The last `limit` of `messages` (all when there are fewer).
    void setMessages(const std::vector<AssistantMessage>& messages, int limit);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        QUuid id;
        AssistantMessageRole role;
        QString text;
    };
    bool extendsCurrentRows(const std::vector<Row>& rows) const;

    std::vector<Row> m_rows;
};

} // namespace qm
