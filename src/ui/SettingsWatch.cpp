// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingsWatch.h"

#include "base/MainThread.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

SettingsWatch::SettingsWatch(UserDefaults& defaults, QStringList keys, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    // The guard drops a change that reaches the main thread after this object is gone.
    QPointer<SettingsWatch> guard(this);
    m_observerId = m_defaults.addObserver([guard, keys = std::move(keys)](const QString& key) {
        if (!keys.isEmpty() && !keys.contains(key))
            return;
        auto announce = [guard] {
            if (guard)
                emit guard->changed();
        };
        if (isMainThread())
            announce();
        else
            postToMainThread(announce);
    });
}

SettingsWatch::~SettingsWatch()
{
    m_defaults.removeObserver(m_observerId);
}

} // namespace qm
