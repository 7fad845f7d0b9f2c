// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/view/PhoneTaskActivityModel.h"

#include "core/Localization.h"
#include "link/LinkErrorKey.h"
#include "link/LinkTexts.h"
#include "link/QuillmarshLink.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

PhoneTaskActivityModel::PhoneTaskActivityModel(QuillmarshLink& link, QObject* parent)
    : QObject(parent), m_link(link), m_tasks(this)
{
    connect(&m_link.queueStatus(), &LinkQueueStatus::changed, this, &PhoneTaskActivityModel::reload);
    reload();
}

void PhoneTaskActivityModel::reload()
{
    m_tasks.setTasks(m_link.queueStatus().queuedTasks());
    emit changed();
}

bool PhoneTaskActivityModel::paused() const
{
    return m_link.queueStatus().taskProcessingPaused();
}

void PhoneTaskActivityModel::setPaused(bool paused)
{
    if (paused != this->paused())
        m_link.setProcessingPaused(paused);
}

QString PhoneTaskActivityModel::problem() const
{
    return localized(m_problem.isEmpty() ? m_link.queueStatus().queueProblem() : m_problem);
}

bool PhoneTaskActivityModel::visible() const
{
    return !m_link.queueStatus().queuedTasks().empty() || !m_link.queueStatus().queueProblem().isEmpty();
}

void PhoneTaskActivityModel::runAction(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        m_problem = linkErrorKey(std::current_exception(), linktext::taskSaveFailed);
        emit changed();
    }
}

void PhoneTaskActivityModel::cancelTask(const QString& id)
{
    runAction([&] { m_link.cancelTask(QUuid::fromString(id)); });
}

void PhoneTaskActivityModel::requestDelete(const QString& id)
{
    m_deleting = id;
    emit changed();
}

void PhoneTaskActivityModel::confirmDelete()
{
    const QString id = m_deleting;
    if (!id.isEmpty())
        runAction([&] { m_link.deleteTask(QUuid::fromString(id)); });
    m_deleting.clear();
    emit changed();
}

void PhoneTaskActivityModel::dismissDelete()
{
    m_deleting.clear();
    emit changed();
}

void PhoneTaskActivityModel::copyResult(const QString& id)
{
    const QMQueuedTask* task = m_tasks.task(id);
    if (task && QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(task->result);
}

} // namespace qm
