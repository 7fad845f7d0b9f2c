// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace qm {

class AnswerSaveDialog;
class AssistantStore;
class SpeechSynthesizerControl;
struct AssistantMessage;
struct AssistantToolProposal;

// What the user can do with an answer of the selected chat: the text read,
// copied and exported, directly or after approving the proposal to do so.
// Failures show in the store's error line. Main thread.
class AssistantAnswerActions {
public:
    explicit AssistantAnswerActions(AssistantStore& store);

    QString answerText(const AssistantMessage& message, bool withReferences, bool markdownEscaping) const;
    // The text the copy action puts on the clipboard; empty when the id is no answer.
    QString copyText(const QUuid& messageID) const;
    void readAnswerAloud(const QUuid& messageID);
    void exportAnswer(const QUuid& messageID, std::function<void()> done = {});
    void setReadAloud(std::shared_ptr<SpeechSynthesizerControl> readAloud) { m_readAloud = std::move(readAloud); }
    void setAnswerSaveDialog(std::shared_ptr<AnswerSaveDialog> dialog) { m_answerSaveDialog = std::move(dialog); }
    // An approved proposal to read an answer aloud or export it.
    void carryOutAnswerProposal(const AssistantToolProposal& proposal);

private:
    void exportText(const QString& text, std::function<void()> done);

    AssistantStore& m_store;
    std::shared_ptr<SpeechSynthesizerControl> m_readAloud;
    std::shared_ptr<AnswerSaveDialog> m_answerSaveDialog;
};

} // namespace qm
