// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace qm {

// The conversation items of the chat screen's conversations menu: the
// store's chats newest first by `updatedAt` (equal times keep the store's
// order), each with its shown title, a check mark on the selected one and
// whether it can be chosen now.
class AssistantConversationsMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the chat screen's view model")

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, CheckedRole, EnabledRole };
    struct Entry {
        QUuid id;
        QString title;
        bool checked = false;
        bool enabled = true;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // The items for `conversations` with `selected` checked; while an answer
    // is generating only the selected chat stays enabled.
    static std::vector<Entry> entries(const std::vector<AssistantConversation>& conversations,
                                      const std::optional<QUuid>& selected, bool generating);
    // "New chat" is the one stored title shown in the interface language.
    static QString shownTitle(const QString& storedTitle);

    void setEntries(std::vector<Entry> entries);
    const std::vector<Entry>& currentEntries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Entry> m_entries;
};

} // namespace qm
