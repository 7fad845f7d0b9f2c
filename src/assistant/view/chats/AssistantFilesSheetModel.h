// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantChatFilesModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class AssistantStore;

// The chat files sheet: the selected chat's attachments, newest first, and
// the removal of one after the user confirms it. The sheet changes nothing
// itself; the store removes the file (and its pending place in the composer).
// A removal that fails keeps the file listed with the store's failure text on
// its row, since the chat screen's error line is hidden behind the sheet.
class AssistantFilesSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created with the chat store by the screen that shows the sheet")
    Q_PROPERTY(AssistantChatFilesModel* files READ files CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool hasPendingDeletion READ hasPendingDeletion NOTIFY changed)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY changed)

public:
    explicit AssistantFilesSheetModel(AssistantStore& store, QObject* parent = nullptr);

    AssistantChatFilesModel* files() { return &m_files; }
    bool isEmpty() const { return m_files.rowCount() == 0; }
    bool canDelete() const;
    bool hasPendingDeletion() const { return m_deleting.has_value(); }
    QString deletionMessage() const;
    const std::optional<AssistantChatFilesModel::Row>& deleting() const { return m_deleting; }

    // A row's "Delete from chat": asks first, for that file.
    Q_INVOKABLE void requestDelete(const QString& fileID);
    Q_INVOKABLE void cancelDeletion();
    // "Delete" in the question: the store removes the file; the sheet stays.
    Q_INVOKABLE void confirmDeletion();
    // "Done".
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    void changed();
    void closeRequested();

private:
    void reloadRows();
    void finishDeletion(const QUuid& id, bool attempted, bool deleted);

    QPointer<AssistantStore> m_store;
    AssistantChatFilesModel m_files{this};
    std::optional<AssistantChatFilesModel::Row> m_deleting;
    // The last failure of each file's removal, until it is tried again.
    QHash<QUuid, QString> m_failures;
};

} // namespace qm
