// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHeaderRowModel.h"

#include "LanguageModelAvailability.h"
#include "MainWindowModel.h"
#include "RecordingPillModel.h"
#include "WindowNavigation.h"
#include "ui/SettingsWatch.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/AssistantChatControl.h"
#include "core/roles/DictationControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Answers what the home header shows by asking the window's environment on each read, so one
// changed signal, fed by every source connected here, is enough to refresh all properties. The
// window is also the parent and must not be null. Dictation, assistant and adaptive setup may each
// be absent and are connected only when set. The button's getters and pressButton branch on the
// same two questions, whether the assistant is on and whether it could be turned on, so its look
// and its action agree.
AssistantHeaderRowModel::AssistantHeaderRowModel(MainWindowModel* window)
    : QObject(window), m_window(*window),
      m_settings(new SettingsWatch(window->environment().requiredDefaults(), {SettingsKeys::assistantEnabled.name()}, this))
{
    const MainWindowEnvironment& env = m_window.environment();
    connect(m_settings, &SettingsWatch::changed, this, &AssistantHeaderRowModel::changed);
    if (env.dictation)
        connect(env.dictation.get(), &DictationControl::changed, this, &AssistantHeaderRowModel::changed);
    if (env.assistant)
        connect(env.assistant.get(), &AssistantChatControl::changed, this, &AssistantHeaderRowModel::changed);
    // The plan says whether the assistant can be turned on at all.
    if (env.adaptiveSetup)
        connect(env.adaptiveSetup.get(), &AdaptiveSetupControl::changed, this, &AssistantHeaderRowModel::changed);
    InterfaceLanguage::followChanges(this, &AssistantHeaderRowModel::changed);
}

// The pill's own answer, so every header shows it for the same states.
bool AssistantHeaderRowModel::showsRecordingPill() const
{
    return m_window.recordingPill()->shown();
}

bool AssistantHeaderRowModel::assistantEnabled() const
{
    return SettingsKeys::assistantEnabled.read(m_window.environment().requiredDefaults());
}

bool AssistantHeaderRowModel::isGenerating() const
{
    // Without an assistant nothing counts as generating.
    const auto& assistant = m_window.environment().assistant;
    return assistant && assistant->isGenerating();
}

QString AssistantHeaderRowModel::cannotTurnOnReason() const
{
    // The setting is tested first, so an assistant that is on keeps its new-chat button even if
    // the model is reported unavailable. The key is returned untranslated; callers that show it
    // localize it.
    return assistantEnabled() ? QString() : languageModelUnavailableKey(m_window.environment());
}

bool AssistantHeaderRowModel::buttonEnabled() const
{
    // Models & Quality could not turn on an assistant whose language model
    // cannot run here, so the button does not lead there.
    if (!assistantEnabled())
        return cannotTurnOnReason().isEmpty();
    // While the assistant is on, only a running generation disables the button. Whether the store
    // is ready for input is asked in startNewChat, at the press.
    return !isGenerating();
}

QString AssistantHeaderRowModel::buttonSymbol() const
{
    return assistantEnabled() ? QStringLiteral("square.and.pencil") : QStringLiteral("sparkles");
}

QString AssistantHeaderRowModel::buttonTooltip() const
{
    // A reason exists only while the assistant is off, so it must be tested before the plain off
    // case, which would otherwise offer to turn on what cannot run.
    if (const QString reason = cannotTurnOnReason(); !reason.isEmpty())
        return localized(reason);
    if (!assistantEnabled())
        return localized(QStringLiteral("Turn on in Models & Quality"));
    return localized(isGenerating() ? QStringLiteral("Stop generation before starting a new conversation")
                                    : QStringLiteral("New conversation"));
}

QString AssistantHeaderRowModel::buttonAccessibleName() const
{
    return localized(assistantEnabled() ? QStringLiteral("New conversation") : QStringLiteral("Turn on the AI Assistant"));
}

QString AssistantHeaderRowModel::buttonAccessibleHint() const
{
    // Same order of cases as the tooltip. The hint stays empty when a new chat can be started,
    // which the accessible name already says.
    if (const QString reason = cannotTurnOnReason(); !reason.isEmpty())
        return localized(reason);
    if (!assistantEnabled())
        return localized(QStringLiteral("Open Models & Quality"));
    return isGenerating() ? localized(QStringLiteral("Stop generation before starting a new conversation")) : QString();
}

void AssistantHeaderRowModel::pressButton()
{
    // The state is read again at the press, since a script or a view can call this whatever the
    // button shows. While the assistant is off for a reason, neither branch runs.
    if (assistantEnabled())
        startNewChat();
    else if (buttonEnabled())
        m_window.navigation()->openModelsAndQuality();
}

void AssistantHeaderRowModel::startNewChat()
{
    // This copy keeps the store alive until the function returns; the later steps hold it only
    // weakly.
    const std::shared_ptr<AssistantChatControl> store = m_window.environment().assistant;
    if (!store || !store->isReadyForInput())
        return;
    store->setChangingConversation(true);
    // The posted step captures the store weakly and not this model, so a waiting creation does not
    // prolong the store's life and still runs if the header is gone.
    postToMainThread([weak = std::weak_ptr(store)] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        // The callback captures the weak pointer again instead of alive; a strong one would let
        // the store hold itself through its own callback for as long as it keeps it.
        alive->createConversation(QStringLiteral("New chat"), [weak](std::optional<CausedFailure> failure) {
            const auto answered = weak.lock();
            if (!answered)
                return;
            // The message is set before the flag is cleared, so it is in place when the store
            // leaves the changing state.
            if (failure)
                answered->setErrorMessage(*failure);
            // Runs after success and failure alike, or the flag would stay set.
            answered->setChangingConversation(false);
        });
    });
}

} // namespace qm
