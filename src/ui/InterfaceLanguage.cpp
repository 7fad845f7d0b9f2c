// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/InterfaceLanguage.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/SettingsWatch.h"

#include <QQmlEngine>

namespace qm {

InterfaceLanguage::InterfaceLanguage(UserDefaults& defaults, QObject* parent) : QObject(parent)
{
    // The setting may change on any thread; the watch signals on the main
    // thread, where view models live.
    auto* watch = new SettingsWatch(defaults, {SettingsKeys::uiLanguageRaw.name()}, this);
    connect(watch, &SettingsWatch::changed, this, &InterfaceLanguage::changed);
}

InterfaceLanguage::~InterfaceLanguage() = default;

InterfaceLanguage& InterfaceLanguage::shared()
{
    static InterfaceLanguage* const instance = new InterfaceLanguage(UserDefaults::standard());
    return *instance;
}

void InterfaceLanguage::retranslateOnChange(QQmlEngine& engine)
{
    connect(this, &InterfaceLanguage::changed, &engine, &QQmlEngine::retranslate, Qt::UniqueConnection);
}

} // namespace qm
