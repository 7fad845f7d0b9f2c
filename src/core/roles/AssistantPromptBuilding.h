// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace qm {

// The assistant's prompt building, as a quick answer over retrieved passages
// reaches it: the prompt for one question over the passages (fenced as
// untrusted data, each beside its "[QM-CIT:" + id + "]" marker), and the check
// of an answer's markers against the citations the prompt offered. Both calls
// are pure and may come from any thread.
class AssistantPromptBuilding : public FeatureRole {
public:
    // One retrieved passage: its citation's id (the marker's id), the name of
    // its source and its text; then where it lies, for its location label.
    struct Passage {
        QString citationID;
        QString sourceName;
        QString text;
        QString sourceID;
        QString chunkID;
        qint64 chunkIndex = 0;
        std::optional<qint64> page;
        std::optional<double> startTimeSeconds;
        std::optional<double> endTimeSeconds;
    };
    // The passages of one retrieval, best first.
    struct Retrieval {
        QString query;
        std::vector<Passage> passages;
        bool wasTruncated = false;
    };
    struct PromptPackage {
        QString system;
        // The content of the last message to send; none when there is no message.
        std::optional<QString> lastMessage;
        // The ids of the citations an answer may use.
        QStringList citationAllowlist;
        bool retrievalWasUsed = false;
    };
    struct CitationCheck {
        // The answer with the markers not in the allowlist removed and the
        // spaces left before punctuation mended.
        QString cleanedText;
        QStringList citedIDs;    // allowlist ids the text cites, in order of first use
        QStringList rejectedIDs; // marker ids not in the allowlist
        int uncitedClaimCount = 0; // claim sentences without a valid marker
    };
    // The prompt building is not there: the message says so to the user.
    class Unavailable : public std::runtime_error {
    public:
        explicit Unavailable(const QString& message)
            : std::runtime_error(message.toStdString())
        {
        }
        QString message() const { return QString::fromStdString(what()); }
    };

    // The prompt for `question` asked in a one-off, unsaved conversation titled
    // "Quick Ask" (general persona, neutral tone, balanced verbosity, Markdown,
    // no custom instructions) with that single user message, no attachments,
    // `characterBudget` characters (raised to at least 8,000) and `retrieval`.
    // Throws Unavailable when the build has no prompt building.
    virtual PromptPackage buildPromptPackage(const QString& question, const Retrieval& retrieval,
                                             int characterBudget) = 0;
    virtual CitationCheck validateCitationMarkers(const QString& text, const QStringList& allowlist) = 0;
};

} // namespace qm
