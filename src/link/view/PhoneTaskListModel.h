// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QMQueuedTask.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The phone tasks of the link, newest first, as rows of the task list.
class PhoneTaskListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the phone task view")
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, StatusRole, SourceRole, ResultRole, FailureRole, FinalRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // `tasks` in queue order (oldest first), as the link keeps them.
    void setTasks(const std::vector<QMQueuedTask>& tasks);
    const QMQueuedTask* task(const QString& id) const;

private:
    std::vector<QMQueuedTask> m_tasks;
};

} // namespace qm
