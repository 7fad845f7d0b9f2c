// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QUrl>

#include <functional>

class QObject;

namespace qm {

// The phone companion link, as the start-up steps, the settings window and
// the activity centre reach it.
class PhoneLinkControl : public FeatureRole {
public:
    // Starts the link; it checks its own setting and does nothing when that is off.
    virtual void start() = 0;

    // What the activity centre shows: whether phone tasks are stored, or the
    // queue has a problem to report.
    virtual bool hasQueuedTasks() const { return false; }
    virtual bool hasQueueProblem() const { return false; }
    // Calls `changed` on the main thread whenever those two change, for as
    // long as `context` lives.
    virtual void observe(QObject* context, std::function<void()> changed)
    {
        (void)context;
        (void)changed;
    }
    // The phone task list's view model, owned by `parent`, and its view; none
    // when the build has no phone link.
    virtual QObject* makeTaskList(QObject* parent)
    {
        (void)parent;
        return nullptr;
    }
    virtual QUrl taskListView() const { return {}; }
    // The phone block of the General settings pane: its view model, owned by
    // `parent`, and its view; none when the build has no phone link.
    virtual QObject* makeSettingsBlock(QObject* parent)
    {
        (void)parent;
        return nullptr;
    }
    virtual QUrl settingsBlockView() const { return {}; }
};

} // namespace qm
