// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/InterfaceLanguage.h"

#include "base/MainThread.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

InterfaceLanguage::InterfaceLanguage(UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    // Observers run on the thread that changed the setting; the signal goes out
    // on the main thread, where view models live. The guard drops a change that
    // arrives after this object is gone.
    QPointer<InterfaceLanguage> guard(this);
    m_observerId = m_defaults.addObserver([guard](const QString& key) {
        if (key != SettingsKeys::uiLanguageRaw.name())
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

InterfaceLanguage::~InterfaceLanguage()
{
    m_defaults.removeObserver(m_observerId);
}

InterfaceLanguage& InterfaceLanguage::shared()
{
    static InterfaceLanguage* const instance = new InterfaceLanguage(UserDefaults::standard());
    return *instance;
}

} // namespace qm
