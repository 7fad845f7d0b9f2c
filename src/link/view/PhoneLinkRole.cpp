// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/view/PhoneLinkRole.h"

#include "core/MenuBarNotifications.h"
#include "link/iPhoneCompanion.h"
#include "link/view/LinkViewModule.h"
#include "link/view/PhoneLinkSettingsModel.h"
#include "link/view/PhoneTaskActivityModel.h"

namespace qm {

PhoneLinkRole::PhoneLinkRole(iPhoneCompanion& companion, LinkClock& clock, MenuBarNotifications& navigation)
    : m_companion(companion), m_clock(clock), m_navigation(navigation)
{
    LinkViewModule::registerTypes();
}

void PhoneLinkRole::start()
{
    m_companion.start();
}

bool PhoneLinkRole::hasQueuedTasks() const
{
    return !m_companion.link().queueStatus().queuedTasks().empty();
}

bool PhoneLinkRole::hasQueueProblem() const
{
    return !m_companion.link().queueStatus().queueProblem().isEmpty() || !m_companion.queueSetupError().isEmpty();
}

void PhoneLinkRole::observe(QObject* context, std::function<void()> changed)
{
    QuillmarshLink& link = m_companion.link();
    QObject::connect(&link.queueStatus(), &LinkQueueStatus::changed, context, changed);
    QObject::connect(&m_companion, &iPhoneCompanion::queueSetupErrorChanged, context, changed);
}

QObject* PhoneLinkRole::makeTaskList(QObject* parent)
{
    return new PhoneTaskActivityModel(m_companion.link(), parent);
}

QUrl PhoneLinkRole::taskListView() const
{
    return LinkViewModule::view("PhoneTaskActivity.qml");
}

QObject* PhoneLinkRole::makeSettingsBlock(QObject* parent)
{
    auto* block = new PhoneLinkSettingsModel(m_companion, m_clock, parent);
    QObject::connect(block, &PhoneLinkSettingsModel::taskListRequested, &m_navigation,
                     [navigation = &m_navigation] { emit navigation->ostrelOpenActivity({}); });
    return block;
}

QUrl PhoneLinkRole::settingsBlockView() const
{
    return LinkViewModule::view("PhoneLinkSettings.qml");
}

} // namespace qm
