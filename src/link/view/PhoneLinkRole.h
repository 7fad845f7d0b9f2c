// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/PhoneLinkControl.h"

namespace qm {

class LinkClock;
class MenuBarNotifications;
class iPhoneCompanion;

// The phone companion as the lower areas reach it: start-up starts it, the
// activity centre and the settings window read its state and make its views.
class PhoneLinkRole final : public PhoneLinkControl {
public:
    // `navigation` is where the settings block's task list is asked to open.
    PhoneLinkRole(iPhoneCompanion& companion, LinkClock& clock, MenuBarNotifications& navigation);

    void start() override;
    bool hasQueuedTasks() const override;
    bool hasQueueProblem() const override;
    void observe(QObject* context, std::function<void()> changed) override;
    QObject* makeTaskList(QObject* parent) override;
    QUrl taskListView() const override;
    QObject* makeSettingsBlock(QObject* parent) override;
    QUrl settingsBlockView() const override;

private:
    iPhoneCompanion& m_companion;
    LinkClock& m_clock;
    MenuBarNotifications& m_navigation;
};

} // namespace qm
