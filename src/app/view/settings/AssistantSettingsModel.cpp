// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantSettingsModel.h"

#include "ModelsPaneJobs.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/AppSettings.h"
#include "llm/BuiltinModel.h"
#include "models/adaptive/AdaptiveEngineAvailability.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>
#include <iterator>

namespace qm {

// Feeds the controls of the two sections from the settings, the setup's plan and inventory, and
// the engine's own availability answer. Nothing is cached: each getter works out its value when
// asked, so the single signal changed makes the view read every property again. The setters only
// write to the settings and emit nothing themselves; a new value comes back through the settings'
// signals connected here. Settings, adaptive setup, jobs and engine availability are each tested
// for null before use, and each getter has an answer for that case.
AssistantSettingsModel::AssistantSettingsModel(const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    if (AppSettings* settings = m_context.settings) {
        // The braced list compiles only while these signals share one member pointer type; a
        // signal with other parameters needs a connect of its own.
        for (auto signal : {&AppSettings::assistantEnabledChanged, &AppSettings::assistantThinkingChanged,
                            &AppSettings::llmIdleUnloadMinutesChanged, &AppSettings::showModelNamesChanged,
                            &AppSettings::developerModeChanged})
            connect(settings, signal, this, &AssistantSettingsModel::changed);
    }
    if (m_context.adaptive) {
        connect(m_context.adaptive, &AdaptiveSetupController::planChanged, this, &AssistantSettingsModel::changed);
        connect(m_context.adaptive, &AdaptiveSetupController::inventoryChanged, this, &AssistantSettingsModel::changed);
    }
    // The texts are translated when they are read, so a new interface language shows only after
    // changed makes the view ask again.
    InterfaceLanguage::followChanges(this, &AssistantSettingsModel::changed);
    if (m_context.jobs) // this computer's engine facts arrive with a refresh
        connect(m_context.jobs, &ModelsPaneJobs::refreshTickChanged, this, &AssistantSettingsModel::changed);
}

QString AssistantSettingsModel::unavailableReason() const
{
    // An existing plan decides alone: when it holds no reason the result is empty and the engine
    // is not asked. assistantAvailable() takes an empty text as available.
    if (m_context.adaptive && m_context.adaptive->plan()) {
        // A reason read in another language stays as it was.
        const auto reason = m_context.adaptive->plan()->languageModel.admission.engineUnavailableReason();
        return reason ? localized(*reason) : QString();
    }
    // No plan yet (never scanned, or the scan failed): the engine's own answer.
    if (m_context.engineAvailability) {
        // This fallback asks about one fixed model, whichever model the settings name.
        const AdaptiveModelSpec model = AdaptiveModelSpec::spec(AdaptiveModelID::gemma4E2B4Bit);
        if (const std::optional<QString> reason = m_context.engineAvailability->unavailableReason(model))
            return localized(*reason);
    }
    return {};
}

bool AssistantSettingsModel::isModelOnDisk() const
{
    // With no setup or settings to consult, true keeps switchSubtitle() from reporting a missing
    // download.
    if (!m_context.adaptive || !m_context.settings)
        return true;
    const AdaptiveSetupControl::State setup = m_context.adaptive->state();
    // A stored id of an earlier version stands for the current model it maps onto.
    const QString chosen = BuiltinModels::id(BuiltinModels::resolve(m_context.settings->builtinLLMModelRaw()));
    // An unverified inventory gives true whatever its list holds; a verified one with an empty
    // list gives false.
    return !setup.hasVerifiedInventory || setup.installedLanguageModels.contains(chosen);
}

QString AssistantSettingsModel::switchSubtitle() const
{
    // The missing model takes precedence, whether the switch is on or off.
    if (!isModelOnDisk())
        return localized(QStringLiteral("The local AI model is not downloaded yet. Download it in Models & Quality. "
                                        "Transcription and read-aloud keep working without it; translation and the "
                                        "assistant need it."));
    return localized(QStringLiteral("Off = no language model is loaded or warmed, Ask and the Assistant Hub are "
                                    "hidden. Transcription, translation and read-aloud keep working."));
}

bool AssistantSettingsModel::assistantEnabled() const
{
    // Without settings the switch reads as off, and the setter does nothing.
    return m_context.settings && m_context.settings->assistantEnabled();
}

void AssistantSettingsModel::setAssistantEnabled(bool enabled)
{
    if (m_context.settings)
        m_context.settings->setAssistantEnabled(enabled);
}

bool AssistantSettingsModel::thinking() const
{
    return m_context.settings && m_context.settings->assistantThinking();
}

void AssistantSettingsModel::setThinking(bool on)
{
    if (m_context.settings)
        m_context.settings->setAssistantThinking(on);
}

QStringList AssistantSettingsModel::idleUnloadOptions() const
{
    QStringList labels;
    // Labels follow the order of idleUnloadChoices, because idleUnloadIndex() and
    // setIdleUnloadIndex() use the same positions: 5, 10, 30 and 0 become rows 0 to 3, with "Keep
    // loaded" last.
    for (const int minutes : idleUnloadChoices) {
        labels << (minutes == 0 ? localized(QStringLiteral("Keep loaded"))
                                : formatPlaceholders(localized(QStringLiteral("%d min")), {QString::number(minutes)}));
    }
    return labels;
}

int AssistantSettingsModel::idleUnloadIndex() const
{
    if (!m_context.settings)
        return -1;
    const qint64 stored = m_context.settings->llmIdleUnloadMinutes();
    // A stored 10 gives index 1 and a stored 0 gives 3; a stored 15 is not among the choices and
    // gives -1.
    const auto found = std::find(std::begin(idleUnloadChoices), std::end(idleUnloadChoices), stored);
    return found == std::end(idleUnloadChoices) ? -1 : int(std::distance(std::begin(idleUnloadChoices), found));
}

void AssistantSettingsModel::setIdleUnloadIndex(int index)
{
    // An index of -1 (no selection) or one past the end leaves the stored minutes alone; index 2
    // stores 30.
    if (m_context.settings && index >= 0 && index < int(std::size(idleUnloadChoices)))
        m_context.settings->setLlmIdleUnloadMinutes(idleUnloadChoices[index]);
}

QString AssistantSettingsModel::idleUnloadValueText() const
{
    // Uses the stored number itself, not the choices, so a stored 15 still reads "15 min" although
    // it has no index. Without settings it counts as 0.
    const qint64 stored = m_context.settings ? m_context.settings->llmIdleUnloadMinutes() : 0;
    if (stored == 0)
        return localized(QStringLiteral("Keep loaded"));
    return formatPlaceholders(localized(QStringLiteral("%d min")), {QString::number(stored)});
}

bool AssistantSettingsModel::showModelNames() const
{
    return m_context.settings && m_context.settings->showModelNames();
}

void AssistantSettingsModel::setShowModelNames(bool on)
{
    if (m_context.settings)
        m_context.settings->setShowModelNames(on);
}

bool AssistantSettingsModel::developerMode() const
{
    return m_context.settings && m_context.settings->developerMode();
}

void AssistantSettingsModel::setDeveloperMode(bool on)
{
    if (m_context.settings)
        m_context.settings->setDeveloperMode(on);
}

} // namespace qm
