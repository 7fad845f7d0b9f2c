// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversationPreferences.h"

#include <QString>

#include <functional>

namespace qm {

class AssistantStore;

// How the selected chat is answered: its persona, tone, verbosity, output
// format and standing instructions. A change shows at once and is saved in
// the background; none is taken while the chat list loads or changes. Main
// thread.
class AssistantChatPreferences {
public:
    explicit AssistantChatPreferences(AssistantStore& store);

    void setPersona(AssistantPersona value);
    void setTone(AssistantTone value);
    void setVerbosity(AssistantVerbosity value);
    void setOutputFormat(AssistantOutputFormat value);
    // The chat's standing instructions, at most 4,000 characters.
    void setCustomInstructions(const QString& text);

private:
    void changePreference(const std::function<void(AssistantConversationPreferences&)>& change);

    AssistantStore& m_store;
};

} // namespace qm
