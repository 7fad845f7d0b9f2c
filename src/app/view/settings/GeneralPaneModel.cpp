// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneralPaneModel.h"

#include "DictationHistory.h"
#include "LaunchAtLoginSwitch.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/LocalizedCount.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/PhoneLinkControl.h"
#include "core/settings/AppSettings.h"
#include "core/types/DictationKeyName.h"
#include "core/types/ThemeMode.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "ui/InterfaceLanguage.h"

#include <array>

namespace qm {

namespace {

// The interface language menu, in its order.
constexpr std::array<const char*, 4> languageRawValues{"system", "en", "ru", "es"};

} // namespace

GeneralPaneModel::GeneralPaneModel(Context context, QObject* parent) : QObject(parent), m_context(context)
{
    if (m_context.phoneLink)
        m_phoneLink = m_context.phoneLink->makeSettingsBlock(this);
    AppSettings* s = m_context.settings;
    for (auto signal : {&AppSettings::themeModeRawChanged, &AppSettings::uiLanguageRawChanged,
                        &AppSettings::historyRetentionDaysChanged, &AppSettings::keepDictationsInHistoryChanged})
        connect(s, signal, this, &GeneralPaneModel::settingsChanged);
    connect(s, &AppSettings::hotkeyModifierRawChanged, this, &GeneralPaneModel::textsChanged);
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        emit computerChanged();
        emit purgeChanged();
    });
    if (m_context.adaptive) {
        for (auto signal : {&AdaptiveSetupController::inventoryChanged, &AdaptiveSetupController::phaseChanged})
            connect(m_context.adaptive, signal, this, &GeneralPaneModel::computerChanged);
    }
}

QString GeneralPaneModel::hardwareSummary(const QString& processorName, quint64 memoryBytes)
{
    return processorName + QStringLiteral(" · ") + localizedMemorySize(memoryBytes);
}

QUrl GeneralPaneModel::phoneLinkView() const
{
    return m_context.phoneLink ? m_context.phoneLink->settingsBlockView() : QUrl();
}

QObject* GeneralPaneModel::settingsObject() const
{
    return m_context.settings;
}

QString GeneralPaneModel::computerTitle() const
{
    if (!m_context.adaptive || !m_context.adaptive->hardware())
        return localized(QStringLiteral("Checking this computer…"));
    const auto& hardware = *m_context.adaptive->hardware();
    return hardwareSummary(hardware.chipName, hardware.physicalMemoryBytes);
}

int GeneralPaneModel::themeIndex() const
{
    // Anything that is no theme reads as dark, as the window draws it.
    return static_cast<int>(themeModeFromRaw(m_context.settings->themeModeRaw()).value_or(ThemeMode::dark));
}

void GeneralPaneModel::setThemeIndex(int index)
{
    const auto modes = ThemeModes::allCases();
    if (index >= 0 && index < static_cast<int>(modes.size()))
        m_context.settings->setThemeMode(modes[static_cast<std::size_t>(index)]);
}

int GeneralPaneModel::languageIndex() const
{
    const QString stored = m_context.settings->uiLanguageRaw();
    for (std::size_t i = 0; i < languageRawValues.size(); ++i) {
        if (stored == QLatin1String(languageRawValues[i]))
            return static_cast<int>(i);
    }
    return 0; // an unknown language reads as "System", which the lookup follows
}

void GeneralPaneModel::setLanguageIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(languageRawValues.size()))
        m_context.settings->setUiLanguageRaw(QString::fromLatin1(languageRawValues[static_cast<std::size_t>(index)]));
}

bool GeneralPaneModel::launchAtLogin() const
{
    return m_context.launchAtLogin && m_context.launchAtLogin->isEnabled();
}

void GeneralPaneModel::setLaunchAtLogin(bool enabled)
{
    if (m_context.launchAtLogin)
        m_context.launchAtLogin->setEnabled(enabled);
    // Always: the switch must show what is in force, also when it was refused.
    emit launchAtLoginChanged();
}

int GeneralPaneModel::retentionDays() const
{
    return static_cast<int>(m_context.settings->historyRetentionDays());
}

void GeneralPaneModel::setRetentionDays(int days)
{
    m_context.settings->setHistoryRetentionDays(days);
}

bool GeneralPaneModel::keepDictations() const
{
    return m_context.settings->keepDictationsInHistory();
}

void GeneralPaneModel::setKeepDictations(bool keep)
{
    const bool switchedOff = !keep && keepDictations();
    m_context.settings->setKeepDictationsInHistory(keep);
    if (switchedOff && m_context.dictations)
        setPendingDictationCount(m_context.dictations->dictationCount());
}

QString GeneralPaneModel::keepDictationsSubtitle() const
{
    return localized(QStringLiteral("Push-to-talk (%@) dictations are quick snippets you paste into other apps. Off "
                                    "stops saving NEW dictations — items already in History, files, voice memos and "
                                    "Listen Mode are unaffected."))
        .replace(QStringLiteral("%@"), dictationKeyName(m_context.settings->hotkeyModifierRaw()));
}

QString GeneralPaneModel::purgeTitle() const
{
    return localizedCount(QStringLiteral("Also delete the %d dictations already in History?"), m_pendingDictationCount)
        .replace(QStringLiteral("%d"), QString::number(m_pendingDictationCount));
}

void GeneralPaneModel::viewShown()
{
    setPendingDictationCount(0);
    emit launchAtLoginChanged();
    // A scan under way or an install makes this return without starting another.
    if (m_context.adaptive && !m_context.adaptive->hardware())
        m_context.adaptive->rescan();
}

void GeneralPaneModel::openModelsAndQuality()
{
    requestSettingsSection(QStringLiteral("models"));
}

void GeneralPaneModel::deleteDictations()
{
    if (m_pendingDictationCount > 0 && m_context.dictations)
        m_context.dictations->purgeDictations();
    setPendingDictationCount(0);
}

void GeneralPaneModel::keepExistingDictations()
{
    setPendingDictationCount(0);
}

void GeneralPaneModel::setPendingDictationCount(int count)
{
    if (count == m_pendingDictationCount)
        return;
    m_pendingDictationCount = count;
    emit purgeChanged();
}

} // namespace qm
