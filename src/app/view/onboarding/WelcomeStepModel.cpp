// SPDX-License-Identifier: GPL-3.0-or-later
#include "WelcomeStepModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UILanguage.h"
#include "core/settings/AppSettings.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

// The languages' own names, shown the same in every interface language.
QString nativeName(const QString& code)
{
    // Any code but "ru" and "es" yields "English", so a label is never left without a name.
    if (code == u"ru")
        return QStringLiteral("Русский");
    if (code == u"es")
        return QStringLiteral("Español");
    return QStringLiteral("English");
}

} // namespace

WelcomeStepModel::WelcomeStepModel(OnboardingContext context, QObject* parent) : QObject(parent), m_context(context)
{
    // A language change needs both signals: the options are announced by textsChanged, while the
    // accessible values, which are localized too, are announced by settingsChanged.
    InterfaceLanguage::followChanges(this, &WelcomeStepModel::textsChanged);
    InterfaceLanguage::followChanges(this, &WelcomeStepModel::settingsChanged);
    if (AppSettings* settings = m_context.settings) {
        // The setters below emit nothing themselves; a write reaches the bindings only through
        // these signals of the store.
        connect(settings, &AppSettings::uiLanguageRawChanged, this, &WelcomeStepModel::settingsChanged);
        connect(settings, &AppSettings::betaTelemetryEnabledChanged, this, &WelcomeStepModel::settingsChanged);
    }
}

QStringList WelcomeStepModel::highlights() const
{
    return {localized(QStringLiteral("Diagnostics stay local unless you send them")),
            localized(QStringLiteral("Local-first")), localized(QStringLiteral("Network disclosed"))};
}

QStringList WelcomeStepModel::highlightSymbols() const
{
    // Same order and count as highlights(): the lock goes with the diagnostics line, the drive
    // with "Local-first".
    return {QStringLiteral("lock.shield.fill"), QStringLiteral("externaldrive.fill"), QStringLiteral("network")};
}

QString WelcomeStepModel::systemOptionLabel(const QString& systemLanguageCode)
{
    return formatPlaceholders(localized(QStringLiteral("System (%@)")), {nativeName(systemLanguageCode)});
}

QStringList WelcomeStepModel::languageOptions() const
{
    // The order is a contract: languageIndex() takes the enum's number as the position here, and
    // setLanguageIndex() uses the position to index allCases(). A new language has to take the
    // same place in all three.
    return {systemOptionLabel(UILanguage::systemLanguageCode()), nativeName(QStringLiteral("en")),
            nativeName(QStringLiteral("ru")), nativeName(QStringLiteral("es"))};
}

int WelcomeStepModel::languageIndex() const
{
    if (!m_context.settings)
        return 0;
    const std::optional<UILanguage> language = UILanguage::fromRawValue(m_context.settings->uiLanguageRaw());
    return language ? int(UILanguage::Value(*language)) : -1;
}

void WelcomeStepModel::setLanguageIndex(int index)
{
    const auto languages = UILanguage::allCases();
    // The -1 that languageIndex() gives for an unknown stored value is refused here, so handing it
    // back leaves that value untouched.
    if (!m_context.settings || index < 0 || index >= int(languages.size()))
        return;
    m_context.settings->setUiLanguageRaw(languages[size_t(index)].rawValue());
}

QString WelcomeStepModel::languageAccessibleValue() const
{
    const int index = languageIndex();
    // An unknown value (-1) is read out as the system option, which also keeps a negative index
    // away from at(). Index 2 gives "Русский".
    if (index <= 0)
        return systemOptionLabel(UILanguage::systemLanguageCode());
    return languageOptions().at(index);
}

bool WelcomeStepModel::recordEnabled() const
{
    return m_context.settings && m_context.settings->betaTelemetryEnabled();
}

void WelcomeStepModel::setRecordEnabled(bool enabled)
{
    if (m_context.settings)
        m_context.settings->setBetaTelemetryEnabled(enabled);
}

QString WelcomeStepModel::recordAccessibleValue() const
{
    return recordEnabled() ? localized(QStringLiteral("On")) : localized(QStringLiteral("Off"));
}

} // namespace qm
