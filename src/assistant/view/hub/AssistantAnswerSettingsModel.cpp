// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantAnswerSettingsModel.h"

#include "DelayedCall.h"
#include "assistant/chat/AssistantStore.h"
#include "base/EnumRawValues.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

namespace qm {

// Presents the selected chat's answer preferences as raw strings for the screen and writes choices
// back through the store. The chat is looked up on each read, so the getters follow the selection
// and return an empty string when nothing is selected. The thinking switch is separate: it lives
// in the user defaults, not in a chat. Edited instructions wait in `m_instructions` under their
// chat's id and reach the store through `writeInstructions`, after the delay or on a flush.
AssistantAnswerSettingsModel::AssistantAnswerSettingsModel(AssistantStore& store, UserDefaults& defaults,
                                                           std::unique_ptr<DelayedCall> instructionsDelay,
                                                           QObject* parent)
    : QObject(parent), m_store(store), m_defaults(defaults),
      m_instructions([this](const QUuid& id, const QString& text) { writeInstructions(id, text); },
                     std::move(instructionsDelay))
{
}

// Flushing in the destructor body matters: the write calls back into this object, whose members
// are still alive at this point.
AssistantAnswerSettingsModel::~AssistantAnswerSettingsModel()
{
    // The store outlives the screen: an edit still waiting is written.
    m_instructions.flush();
}

std::optional<AssistantConversation> AssistantAnswerSettingsModel::selected() const
{
    return m_store.selectedConversation();
}

// --- answer settings ---

QString AssistantAnswerSettingsModel::persona() const
{
    const auto conversation = selected();
    return conversation ? enumRawValue(conversation->preferences.persona, assistantPersonaRawValues) : QString();
}

QString AssistantAnswerSettingsModel::tone() const
{
    const auto conversation = selected();
    return conversation ? enumRawValue(conversation->preferences.tone, assistantToneRawValues) : QString();
}

QString AssistantAnswerSettingsModel::verbosity() const
{
    const auto conversation = selected();
    return conversation ? enumRawValue(conversation->preferences.verbosity, assistantVerbosityRawValues) : QString();
}

QString AssistantAnswerSettingsModel::outputFormat() const
{
    const auto conversation = selected();
    return conversation ? enumRawValue(conversation->preferences.outputFormat, assistantOutputFormatRawValues) : QString();
}

void AssistantAnswerSettingsModel::setPersona(const QString& raw)
{
    // A raw string that names no known persona is ignored and the stored value stays. The other
    // three setters follow the same rule.
    if (const auto value = enumFromRawValue<AssistantPersona>(raw, assistantPersonaRawValues))
        m_store.preferences().setPersona(*value);
}

void AssistantAnswerSettingsModel::setTone(const QString& raw)
{
    if (const auto value = enumFromRawValue<AssistantTone>(raw, assistantToneRawValues))
        m_store.preferences().setTone(*value);
}

void AssistantAnswerSettingsModel::setVerbosity(const QString& raw)
{
    if (const auto value = enumFromRawValue<AssistantVerbosity>(raw, assistantVerbosityRawValues))
        m_store.preferences().setVerbosity(*value);
}

void AssistantAnswerSettingsModel::setOutputFormat(const QString& raw)
{
    if (const auto value = enumFromRawValue<AssistantOutputFormat>(raw, assistantOutputFormatRawValues))
        m_store.preferences().setOutputFormat(*value);
}

bool AssistantAnswerSettingsModel::thinkingEnabled() const
{
    return SettingsKeys::assistantThinking.read(m_defaults);
}

QString AssistantAnswerSettingsModel::thinkingLabel() const
{
    return localized(thinkingEnabled() ? QStringLiteral("Thinking on") : QStringLiteral("Thinking off"));
}

// Applies whether or not a chat is selected, and announces the change itself because the store
// takes no part in it.
void AssistantAnswerSettingsModel::toggleThinking()
{
    SettingsKeys::assistantThinking.write(m_defaults, !thinkingEnabled());
    emit changed();
}

// --- the instructions editor ---

QString AssistantAnswerSettingsModel::instructionsText() const
{
    const auto conversation = selected();
    if (!conversation)
        return {};
    // Waiting text takes precedence over the stored text, so the editor does not jump back before
    // the write. It is asked for by chat id, so one chat's unsaved edit does not show in another.
    return m_instructions.pendingText(conversation->id).value_or(conversation->preferences.customInstructions);
}

QString AssistantAnswerSettingsModel::instructionsCounter() const
{
    // Counts what the editor shows, waiting text included, so the counter keeps up with typing.
    return localized(QStringLiteral("%lld / 4000"))
        .replace(QStringLiteral("%lld"), QString::number(graphemeCount(instructionsText())));
}

void AssistantAnswerSettingsModel::editInstructions(const QString& text)
{
    const auto conversation = selected();
    // The store would drop the edit now; the editor shows the stored text again.
    if (!conversation || m_store.isLoading() || m_store.isChangingConversation()) {
        emit changed();
        return;
    }
    // The edit is tied to the chat selected now, which lets a later write reach the right chat
    // after the selection has moved. Text past the limit is cut by user-perceived characters.
    m_instructions.edit(conversation->id, leadingGraphemes(text, instructionsLimit));
    emit changed();
}

void AssistantAnswerSettingsModel::flushInstructions()
{
    // Writes the waiting edit now instead of after the quiet period.
    m_instructions.flush();
}

// The selected chat through the store's instructions setter; another chat
// (the selection moved before the write) through its details. A store busy
// at that moment gets the text again after the next quiet period.
void AssistantAnswerSettingsModel::writeInstructions(const QUuid& conversationID, const QString& text)
{
    if (m_store.isLoading() || m_store.isChangingConversation()) {
        m_instructions.edit(conversationID, text);
        return;
    }
    // The selection is compared at write time, not at typing time, because it may have changed
    // during the delay.
    if (m_store.selectedConversationID() == conversationID) {
        m_store.preferences().setCustomInstructions(text);
        return;
    }
    // The details call takes title and project as well, so the chat's current values are passed
    // back and only the instructions differ. If the chat is no longer listed, nothing is written.
    for (const AssistantConversation& conversation : m_store.conversations())
        if (conversation.id == conversationID)
            m_store.updateConversationDetails(conversationID, conversation.title, conversation.project, text);
}

} // namespace qm
