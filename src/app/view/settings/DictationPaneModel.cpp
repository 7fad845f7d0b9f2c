// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictationPaneModel.h"

#include "core/Localization.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/DictationControl.h"
#include "core/settings/AppSettings.h"
#include "core/types/DictationKeyName.h"
#include "core/types/LanguageChoice.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

DictationPaneModel::DictationPaneModel(WorkPool& work, AppSettings& settings, DictationControl* dictation,
                                       MicrophonePickerModel::ListDevices listDevices, QObject* parent)
    : QObject(parent), m_settings(settings), m_dictation(dictation),
      m_microphone(work, settings, dictation, std::move(listDevices), this)
{
    connect(&m_settings, &AppSettings::hotkeyModifierRawChanged, this, &DictationPaneModel::textsChanged);
    connect(&m_settings, &AppSettings::dictationLanguageRawChanged, this, &DictationPaneModel::languageChanged);
    connect(&m_settings, &AppSettings::enableLLMCleanupChanged, this, &DictationPaneModel::rewriteChanged);
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        emit languageChanged();
        emit accessibilityChanged();
    });
    if (m_dictation) {
        // The controller also signals every level of a running test: only a
        // change of the access redraws the row.
        m_lastNeedsAccessibility = m_dictation->needsAccessibility();
        connect(m_dictation, &DictationControl::changed, this, [this] {
            const bool needs = m_dictation->needsAccessibility();
            if (needs != m_lastNeedsAccessibility) {
                m_lastNeedsAccessibility = needs;
                emit accessibilityChanged();
            }
        });
    }
}

QObject* DictationPaneModel::settingsObject() const
{
    return &m_settings;
}

bool DictationPaneModel::needsAccessibility() const
{
    return m_dictation && m_dictation->needsAccessibility();
}

QString DictationPaneModel::accessibilityButtonTitle() const
{
    // The desktop has no settings page to open: the button checks again.
    return localized(needsAccessibility() ? QStringLiteral("Check again") : QStringLiteral("Granted"));
}

QString DictationPaneModel::accessibilitySubtitle() const
{
    return localized(needsAccessibility()
                         ? QStringLiteral("Turn on assistive technologies (AT-SPI) in your desktop's accessibility settings.")
                         : QStringLiteral("Detect the global hotkey and paste into the focused text field."));
}

QString DictationPaneModel::hotkeyTitle() const
{
    return localized(QStringLiteral("Hold %@ anywhere to dictate"))
        .replace(QStringLiteral("%@"), dictationKeyName(m_settings.hotkeyModifierRaw()));
}

bool DictationPaneModel::canOpenHotkeys() const
{
    return isSettingsSectionAvailable(QStringLiteral("hotkeys"));
}

QStringList DictationPaneModel::languageNames() const
{
    QStringList names;
    for (LanguageChoice choice : LanguageChoices::allCases())
        names << localized(displayName(choice));
    return names;
}

int DictationPaneModel::languageIndex() const
{
    const std::optional<LanguageChoice> choice = languageChoiceFromRaw(m_settings.dictationLanguageRaw());
    if (!choice)
        return -1;
    const auto all = LanguageChoices::allCases();
    return static_cast<int>(std::find(all.begin(), all.end(), *choice) - all.begin());
}

void DictationPaneModel::setLanguageIndex(int index)
{
    const auto all = LanguageChoices::allCases();
    if (index >= 0 && index < static_cast<int>(all.size()))
        m_settings.setDictationLanguageRaw(rawValue(all[static_cast<size_t>(index)]));
}

QString DictationPaneModel::languageAccessibleValue() const
{
    const LanguageChoice choice = languageChoiceFromRaw(m_settings.dictationLanguageRaw()).value_or(LanguageChoice::auto_);
    return localized(displayName(choice));
}

bool DictationPaneModel::showsContextAwareRow() const
{
    return rewriteAvailable() && m_settings.enableLLMCleanup();
}

void DictationPaneModel::checkAccessibility()
{
    if (m_dictation)
        m_dictation->requestAccessibility();
    emit accessibilityChanged();
}

void DictationPaneModel::openHotkeys()
{
    requestSettingsSection(QStringLiteral("hotkeys"));
}

} // namespace qm
