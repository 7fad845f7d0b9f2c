// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppearanceMenuModel.h"

#include "ui/SettingsWatch.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

// Shows two stored settings as two menus of choices and writes a picked item back to them.
// Choosing only writes the setting and leaves the lists alone; the settings watcher then has
// readSettings move the current item, and changed makes the views read the labels again. A
// language switch takes a second path, which only renews the titles.
const QString dark = QStringLiteral("dark");
const QString light = QStringLiteral("light");
const QString followSystem = QStringLiteral("system");

QList<MenuChoicesModel::Choice> themeItems()
{
    return {{dark, QStringLiteral("Dark (Midnight)")},
            {light, QStringLiteral("Light")},
            {followSystem, QStringLiteral("Follow System")}};
}

// The language names are looked up too, so a table may render them.
QList<MenuChoicesModel::Choice> languageItems()
{
    return {{followSystem, QStringLiteral("System")},
            {QStringLiteral("en"), QStringLiteral("English")},
            {QStringLiteral("ru"), QStringLiteral("Русский")},
            {QStringLiteral("es"), QStringLiteral("Español")}};
}

} // namespace

AppearanceMenuModel::AppearanceMenuModel(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_themes(themeItems(), this), m_languages(languageItems(), this)
{
    // The first read happens here because the connection below delivers only changes that come
    // after it.
    readSettings();
    auto* watcher = new SettingsWatch(
        m_defaults, {SettingsKeys::themeModeRaw.name(), SettingsKeys::uiLanguageRaw.name()}, this);
    connect(watcher, &SettingsWatch::changed, this, [this] {
        // Read before emitting: the getters answer from the lists' current items, so views woken
        // earlier would still get the old ones.
        readSettings();
        emit changed();
    });
    // A new interface language changes titles but no stored value, so the settings are not read
    // again. The titles are renewed before the signal because both value texts return them.
    InterfaceLanguage::followChanges(this, [this] {
        m_themes.retitle();
        m_languages.retitle();
        emit changed();
    });
}

void AppearanceMenuModel::readSettings()
{
    const QString theme = SettingsKeys::themeModeRaw.read(m_defaults);
    // Unknown values are mapped for display only and stay in the settings as they are: a stored
    // "sepia" shows as dark.
    m_themes.setCurrent(theme == light || theme == followSystem ? theme : dark);
    const QString language = SettingsKeys::uiLanguageRaw.read(m_defaults);
    // A stored "de" is no item of the list, so "system" becomes current and languageLabel gives
    // "AUTO".
    m_languages.setCurrent(m_languages.contains(language) ? language : followSystem);
}

QString AppearanceMenuModel::themeSymbol() const
{
    if (m_themes.current() == light)
        return QStringLiteral("sun.max");
    if (m_themes.current() == followSystem)
        return QStringLiteral("circle.lefthalf.filled");
    return QStringLiteral("moon");
}

QString AppearanceMenuModel::themeValueText() const
{
    return m_themes.currentTitle();
}

QString AppearanceMenuModel::languageLabel() const
{
    const QString current = m_languages.current();
    return current == followSystem ? QStringLiteral("AUTO") : current.toUpper();
}

QString AppearanceMenuModel::languageValueText() const
{
    return m_languages.currentTitle();
}

void AppearanceMenuModel::chooseTheme(const QString& value)
{
    // Without this check a value such as "en" could be stored as the appearance, which
    // readSettings would then show as dark.
    if (m_themes.contains(value))
        SettingsKeys::themeModeRaw.write(m_defaults, value);
}

void AppearanceMenuModel::chooseLanguage(const QString& value)
{
    if (m_languages.contains(value))
        SettingsKeys::uiLanguageRaw.write(m_defaults, value);
}

} // namespace qm
