// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantMessage.h"
#include "assistant/view/messages/AssistantMessageRowContext.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <span>
#include <vector>

namespace qm {

// The rows of the chat transcript: the newest messages of the window the
// chat screen shows, oldest first. A reply that streams in changes its row
// in place and new messages are appended, so the view keeps its delegates
// and its scroll position. Each row carries its message's presentation
// (`row`), which the model keeps for as long as the message is shown and
// updates in place.
class AssistantMessageRowModel;

class AssistantTranscriptModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the chat screen's view model")

public:
    enum Role { IdRole = Qt::UserRole + 1, RoleNameRole, RowRole };

    using QAbstractListModel::QAbstractListModel;
    ~AssistantTranscriptModel() override;

    // The last `limit` of `messages` (all when there are fewer), each row's
    // presentation worked out with `context`.
    void setMessages(const std::vector<AssistantMessage>& messages, int limit,
                     const AssistantMessageRowContext& context = {});
    // The presentation of the row showing the message, if one does.
    AssistantMessageRowModel* rowModel(const QUuid& messageID) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        QUuid id;
        AssistantMessageRole role;
        AssistantMessageRowModel* presentation = nullptr; // owned by this model
    };
    void updatePresentations(std::span<const AssistantMessage> shown, const AssistantMessageRowContext& context);
    static void carryPresentations(std::vector<Row>& from, std::vector<Row>& to);
    static void release(std::vector<Row>& rows);
    bool extendsCurrentRows(const std::vector<Row>& rows) const;

    std::vector<Row> m_rows;
};

} // namespace qm
