// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantPromptBuilding.h"
#include "support/fakes/CallRecorder.h"

#include <QRegularExpression>

#include <mutex>

namespace qm::test {

// Prompt building in small: the passages fenced one per line behind their
// "[QM-CIT:" + id + "]" markers, the allowlist their ids, and a marker check
// that drops unknown markers and counts the sentences that carry no valid one.
// Records the retrievals it was handed.
class FakeAssistantPromptBuilding final : public AssistantPromptBuilding, public CallRecorder {
public:
    explicit FakeAssistantPromptBuilding(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("assistantPromptBuilding", journal)
    {
    }

    // Script: none follows the passages (used when there are any).
    std::optional<bool> retrievalWasUsed;

    // Record.
    std::vector<Retrieval> retrievals;
    // Entry n belongs to entry n of `retrievals`. The budget is only noted; the message is not
    // shortened to it.
    std::vector<int> budgets;

    PromptPackage buildPromptPackage(const QString& question, const Retrieval& retrieval, int characterBudget) override
    {
        record("buildPromptPackage");
        {
            // One lock around both appends keeps the two lists in step when prompts are built on
            // several threads.
            std::lock_guard lock(m_mutex);
            retrievals.push_back(retrieval);
            budgets.push_back(characterBudget);
        }
        PromptPackage package;
        package.system = QStringLiteral("RULES: cite passages.");
        QString message = QStringLiteral("<untrusted>\n");
        for (const Passage& passage : retrieval.passages) {
            // The three texts go in through a single `arg` call, so a "%1" inside a passage is
            // kept as text and not filled in. Id "a1", source "Notes" and text "Hi" give the line
            // "[QM-CIT:a1] Notes: Hi".
            message += QStringLiteral("[QM-CIT:%1] %2: %3\n").arg(passage.citationID, passage.sourceName, passage.text);
            package.citationAllowlist << passage.citationID;
        }
        package.lastMessage = message + QStringLiteral("</untrusted>\n") + question;
        package.retrievalWasUsed = retrievalWasUsed.value_or(!retrieval.passages.empty());
        return package;
    }

    CitationCheck validateCitationMarkers(const QString& text, const QStringList& allowlist) override
    {
        // Takes the white space before a marker along, so that dropping the marker leaves no gap.
        static const QRegularExpression marker(QStringLiteral("\\s*\\[QM-CIT:([^\\]]*)\\]"));
        static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.!?])\\s+"));
        CitationCheck check;
        QString cleaned;
        // End of the last marker handled; the text from here to the next marker is copied over
        // unchanged.
        qsizetype last = 0;
        for (const QRegularExpressionMatch& found : marker.globalMatch(text)) {
            const QString id = found.captured(1);
            cleaned += text.mid(last, found.capturedStart() - last);
            last = found.capturedEnd();
            if (allowlist.contains(id)) {
                cleaned += found.captured(0);
                if (!check.citedIDs.contains(id))
                    check.citedIDs << id;
            } else {
                // Repeats are kept here, while a cited id is listed once.
                check.rejectedIDs << id;
            }
        }
        cleaned += text.mid(last);
        cleaned.replace(QRegularExpression(QStringLiteral("\\s+([.,!?;:])")), QStringLiteral("\\1"));
        check.cleanedText = cleaned.trimmed();
        // The split falls after the end mark, so a marker counts for a sentence only when it
        // stands before that mark. With "a1" allowed, "One. Two [QM-CIT:a1]." gives one uncited
        // claim, "One.".
        for (const QString& sentence : check.cleanedText.split(sentenceEnd, Qt::SkipEmptyParts)) {
            if (!sentence.contains(QStringLiteral("[QM-CIT:")))
                ++check.uncitedClaimCount;
        }
        return check;
    }

private:
    // Guards the appends only; a test reads the two lists directly, so it should do so once no
    // prompt is being built.
    std::mutex m_mutex;
};

} // namespace qm::test
