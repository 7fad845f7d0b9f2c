// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictationPaneModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/DictationControl.h"
#include "core/settings/AppSettings.h"
#include "core/types/DictationKeyName.h"
#include "core/types/LanguageChoice.h"
#include "core/types/LanguageNameInInterface.h"
#include "core/types/SpeechLanguageSupport.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

DictationPaneModel::DictationPaneModel(WorkPool& work, AppSettings& settings, DictationControl* dictation,
                                       MicrophonePickerModel::ListDevices listDevices, QObject* parent,
                                       std::shared_ptr<AdaptiveSetupControl> setup)
    : QObject(parent), m_settings(settings), m_dictation(dictation),
      m_microphone(work, settings, dictation, std::move(listDevices), this), m_setup(std::move(setup))
{
    if (m_setup)
        connect(m_setup.get(), &AdaptiveSetupControl::changed, this, &DictationPaneModel::textsChanged);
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
        m_lastNeedsAccessibility = needsAccessibility();
        m_lastGranted = accessibilityGranted();
        connect(m_dictation, &DictationControl::changed, this, [this] {
            const bool needs = needsAccessibility();
            const bool granted = accessibilityGranted();
            if (needs != m_lastNeedsAccessibility || granted != m_lastGranted) {
                m_lastNeedsAccessibility = needs;
                m_lastGranted = granted;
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

bool DictationPaneModel::accessibilityGranted() const
{
    return m_dictation && !m_dictation->needsAccessibility() && m_dictation->assistiveTechnologiesEnabled();
}

QString DictationPaneModel::accessibilityButtonTitle() const
{
    // The desktop has no settings page to open: the button checks again,
    // also where nothing is missing but nothing was granted.
    return localized(accessibilityGranted() ? QStringLiteral("Granted") : QStringLiteral("Check again"));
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

QString DictationPaneModel::languageSubtitle() const
{
    const QString detecting = localized(
        u"Auto uses the newest installed multilingual live recognizer and detects Russian itself. Select Russian to "
        u"lock recognition to ru-RU; file transcription keeps its own language setting."_qs);
    if (!m_setup)
        return detecting;
    const SpeechLanguageSupport& support = m_setup->state().speechLanguages;
    if (support.recognises(LanguageChoice::auto_))
        return detecting;
    // Nothing installed identifies the language: "Auto" takes every word for
    // the one language the installed recogniser speaks.
    const std::optional<LanguageChoice> only = support.automaticLanguage ? support.automaticLanguage
                                                                         : onlyInstalledLanguage(support);
    if (!only)
        return languageRefusal(support, LanguageChoice::auto_, m_settings.showModelNames()).value_or(detecting);
    return formatPlaceholders(localized(u"Auto takes the speech for “%@”: the live recognizer installed on this "
                                        u"computer detects no other language. File transcription keeps its own "
                                        u"language setting."_qs),
                              {languageNameInInterface(*only)});
}

bool DictationPaneModel::dictatesRussian() const
{
    if (!m_setup)
        return true;
    const SpeechLanguageSupport& support = m_setup->state().speechLanguages;
    return !support.isKnown || support.recognises(LanguageChoice::ru);
}

QString DictationPaneModel::fillersSubtitle() const
{
    return dictatesRussian() ? localized(u"Strips «um», «uh», «ну», «эээ», «как бы»."_qs)
                             : localized(u"Strips «um», «uh»."_qs);
}

QString DictationPaneModel::numbersSubtitle() const
{
    return dictatesRussian()
               ? localized(u"«twenty percent» → «20%», «сто рублей» → «100₽», «two thousand twenty four» → «2024»."_qs)
               : localized(u"«twenty percent» → «20%», «two thousand twenty four» → «2024»."_qs);
}

} // namespace qm
