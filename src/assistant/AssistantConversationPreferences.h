// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <array>
#include <cstddef>

namespace qm {

// The role the assistant takes in a chat.
enum class AssistantPersona { general, analyst, editor, translator, researcher };
inline constexpr std::array<const char*, 5> assistantPersonaRawValues{"general", "analyst", "editor", "translator",
                                                                      "researcher"};

// The tone of the answers.
enum class AssistantTone { neutral, friendly, professional };
inline constexpr std::array<const char*, 3> assistantToneRawValues{"neutral", "friendly", "professional"};

// The length of the answers.
enum class AssistantVerbosity { concise, balanced, detailed };
inline constexpr std::array<const char*, 3> assistantVerbosityRawValues{"concise", "balanced", "detailed"};

// The format of the answers.
enum class AssistantOutputFormat { markdown, plainText, checklist };
inline constexpr std::array<const char*, 3> assistantOutputFormatRawValues{"markdown", "plainText", "checklist"};

// How the assistant answers in one chat; the defaults are those of a new chat.
// All five keys are required in JSON.
struct AssistantConversationPreferences {
    AssistantPersona persona = AssistantPersona::general;
    AssistantTone tone = AssistantTone::neutral;
    AssistantVerbosity verbosity = AssistantVerbosity::balanced;
    AssistantOutputFormat outputFormat = AssistantOutputFormat::markdown;
    QString customInstructions; // empty when there are none

    QJsonObject toJson() const;
    static AssistantConversationPreferences fromJson(const QJsonObject& object);
    friend bool operator==(const AssistantConversationPreferences&, const AssistantConversationPreferences&) = default;
};

size_t qHash(const AssistantConversationPreferences& preferences, size_t seed = 0);

} // namespace qm
