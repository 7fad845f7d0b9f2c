// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantConversationPreferences.h"

#include "assistant/AssistantRecordCoding.h"

namespace qm {

using namespace assistantcoding;

// Writes a chat's answer preferences to JSON, reads them back and hashes them. Writing and reading
// use the same name table for each enum, so a verbosity saved as "balanced" reads back as
// balanced. A new field has to be added to all three functions, while the defaulted equality picks
// it up by itself.
QJsonObject AssistantConversationPreferences::toJson() const
{
    return {{"persona", enumRawValue(persona, assistantPersonaRawValues)},
            {"tone", enumRawValue(tone, assistantToneRawValues)},
            {"verbosity", enumRawValue(verbosity, assistantVerbosityRawValues)},
            {"outputFormat", enumRawValue(outputFormat, assistantOutputFormatRawValues)},
            {"customInstructions", customInstructions}};
}

AssistantConversationPreferences AssistantConversationPreferences::fromJson(const QJsonObject& object)
{
    // The defaults set here never reach the caller: each field is overwritten, or its read throws
    // and no record is returned.
    AssistantConversationPreferences preferences;
    preferences.persona = requireEnum<AssistantPersona>(object, "persona", assistantPersonaRawValues);
    preferences.tone = requireEnum<AssistantTone>(object, "tone", assistantToneRawValues);
    preferences.verbosity = requireEnum<AssistantVerbosity>(object, "verbosity", assistantVerbosityRawValues);
    preferences.outputFormat =
        requireEnum<AssistantOutputFormat>(object, "outputFormat", assistantOutputFormatRawValues);
    preferences.customInstructions = json::requireString(object, "customInstructions");
    return preferences;
}

size_t qHash(const AssistantConversationPreferences& preferences, size_t seed)
{
    // These are the five fields equality compares, so equal preferences hash alike.
    return qHashMulti(seed, int(preferences.persona), int(preferences.tone), int(preferences.verbosity),
                      int(preferences.outputFormat), preferences.customInstructions);
}

} // namespace qm
