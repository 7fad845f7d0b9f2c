// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmRuntime.h"
#include "llm/ScriptedReplyScript.h"

#include <mutex>
#include <optional>

namespace qm {

// A model runtime that answers from a reply script instead of a model, for
// scripted runs of the whole application (see ScriptedReplyChoice): "loading"
// reads and checks the script, a generation streams the chosen reply piece by
// piece with the script's pause between pieces, and a stop ends it between
// pieces or during a pause. Its input is the prompt itself, one token per
// UTF-16 code unit, so a reply can be chosen by the last user message and
// cite the first source the prompt offers.
class ScriptedReplyRuntime final : public LlmRuntime {
public:
    void load(const QString& path, const std::function<bool(float)>& progress) override;
    void unload() override;
    bool isLoaded() const override;
    quint64 footprintBytes() const override;
    int contextTokens() const override { return contextCodeUnits; }
    // There is no vocabulary: throws LlmRuntimeError(notLoaded).
    const Tokenizer& tokenizer() const override;
    int countTokens(const QString& text) const override { return int(text.size()); }
    std::vector<LlmToken> prepareInput(const std::vector<LlmChatMessage>& messages,
                                       const QVariantMap& context) const override;
    // Throws LlmRuntimeError(generationFailed) when the script has no reply
    // left for the prompt (the reason is logged).
    LlmStopReason generate(const std::vector<LlmToken>& input, const LlmGenerationParameters& parameters,
                           const std::function<void(const QString&)>& onPiece,
                           const std::atomic<bool>& stop) override;

    // The last user message of a prompt: the last "USER" turn of a rendered
    // conversation, or the whole message.
    static QString lastUserText(const std::vector<LlmChatMessage>& messages);
    // The first "[QM-CIT:id]" marker that stands next to a source block.
    static QString firstOfferedCitation(const std::vector<LlmChatMessage>& messages);

    static constexpr int contextCodeUnits = 262144;

private:
    std::optional<ScriptedReplyScript::Reply> replyFor(const QString& lastUser);

    mutable std::mutex m_mutex;
    std::optional<ScriptedReplyScript> m_script;
    QString m_fileName;
    std::size_t m_nextInOrder = 0;
};

} // namespace qm
