// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/view/PhoneTaskListModel.h"

#include "core/Localization.h"
#include "link/LinkJson.h"
#include "link/LinkTextError.h"
#include "link/LinkTexts.h"

namespace qm {

namespace {

// A task's failure is stored as the phone shows it (the Russian rendering);
// this computer shows its own language for the texts it wrote itself.
QString failureText(const QString& stored)
{
    for (const char* key : {linktext::incompleteAnswer, linktext::queuedTaskFailed, linktext::notEnoughMemory,
                            linktext::computerBusy, linktext::imageRefused, linktext::taskStopped}) {
        if (stored == phoneTextOf(QString::fromUtf8(key)))
            return localized(key);
    }
    return localized(stored);
}

} // namespace

int PhoneTaskListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant PhoneTaskListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_tasks.size()))
        return {};
    const QMQueuedTask& task = m_tasks[size_t(index.row())];
    switch (role) {
    case IdRole: return linkjson::uuidText(task.id);
    case TitleRole: return task.payload ? task.payload->title : localized(QStringLiteral("Task"));
    case StatusRole: return localized(task.statusText());
    case SourceRole:
        return task.payload ? task.payload->displayPrompt.value_or(task.payload->prompt) : QString();
    case ResultRole: return task.result;
    case FailureRole: return failureText(task.failure);
    case FinalRole: return isFinal(task.state);
    default: return {};
    }
}

QHash<int, QByteArray> PhoneTaskListModel::roleNames() const
{
    return {{IdRole, "taskId"},       {TitleRole, "title"},     {StatusRole, "statusText"}, {SourceRole, "source"},
            {ResultRole, "result"},   {FailureRole, "failure"}, {FinalRole, "isFinal"}};
}

void PhoneTaskListModel::setTasks(const std::vector<QMQueuedTask>& tasks)
{
    beginResetModel();
    m_tasks.assign(tasks.rbegin(), tasks.rend());
    endResetModel();
}

const QMQueuedTask* PhoneTaskListModel::task(const QString& id) const
{
    for (const QMQueuedTask& t : m_tasks) {
        if (linkjson::uuidText(t.id) == id)
            return &t;
    }
    return nullptr;
}

} // namespace qm
