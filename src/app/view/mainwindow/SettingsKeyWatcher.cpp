// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsKeyWatcher.h"

#include "base/MainThread.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

SettingsKeyWatcher::SettingsKeyWatcher(UserDefaults& defaults, QStringList keys, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    // The guard drops a change that arrives after this object is gone.
    QPointer<SettingsKeyWatcher> guard(this);
    // Runs on the writer's thread. Keys outside the list are dropped there, before anything is
    // posted to the main thread.
    m_observerId = m_defaults.addObserver([guard, keys = std::move(keys)](const QString& key) {
        if (!keys.contains(key))
            return;
        // Copies the key, since the reference need not outlive a posted call.
        auto announce = [guard, key] {
            if (guard)
                emit guard->changed(key);
        };
        // On the main thread the signal goes out before the observer returns; from elsewhere it
        // follows later.
        if (isMainThread())
            announce();
        else
            postToMainThread(announce);
    });
}

SettingsKeyWatcher::~SettingsKeyWatcher()
{
    m_defaults.removeObserver(m_observerId);
}

} // namespace qm
