// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingWatch.h"

#include "base/MainThread.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

// Filters the store's change reports down to one key and emits a signal for them on the main
// thread, from construction until destruction.
SettingWatch::SettingWatch(UserDefaults& defaults, QString key, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    m_observer = m_defaults.addObserver([self = QPointer<SettingWatch>(this), key](const QString& changedKey) {
        if (changedKey != key)
            return;
        postToMainThread([self] {
            if (self)
                emit self->changed();
        });
    });
}

SettingWatch::~SettingWatch()
{
    // The store is held by reference, so it must still exist here.
    m_defaults.removeObserver(m_observer);
}

} // namespace qm
