// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/answer/AskBarContextSnapshot.h"
#include "llm/query/LLMQuery.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stop_token>

namespace qm {

class AskBarSurroundings;

// Turns what the user is listening to into the layered context of one quick
// answer: the tracked transcript with an excerpt around the reading position,
// the recent live tail, and the documents retrieval cites, each with an
// identity that stays the same across runs. Counts and offsets are in
// user-perceived characters, never UTF-16 units.
class AskBarContext {
public:
    static constexpr int excerptRadius = 1500;
    // Live text of this many characters or fewer gives no tail.
    static constexpr int liveTailThreshold = 50;
    static constexpr int liveTailCharacters = 600;

    // The copy taken at a submit; main thread. The tracked part only with
    // "listen.useLibrary" on and a ready active source with a transcript.
    static AskBarContextSnapshot takeSnapshot(const AskBarSurroundings& surroundings, bool useLibrary);

    // The layered context of the snapshot; any thread. Throws
    // CancellationError once `token` is stopped, and nothing else.
    static LLMQuery::LayeredContext buildContext(const AskBarContextSnapshot& snapshot, std::stop_token token);

    // The characters from 1500 before `offset` (clamped into the text) up to
    // 1500 after it.
    static QString positionExcerpt(const QString& text, qsizetype offset);
    // The last 600 characters of a live transcript longer than 50; none otherwise.
    static std::optional<QString> liveTail(const QString& liveTranscript);
    // Seconds since 1970 in the shortest text that reads back to the same
    // double, always with a fractional part ("1700000000.5", "1700000000.0").
    static QString revisionText(const QDateTime& time);

    static AssistantRAGDocument trackedDocument(const AskBarTrackedContextSnapshot& tracked);
    static AssistantRAGDocument liveDocument(const AskBarContextSnapshot& snapshot, const QString& text);

    AskBarContext() = delete;
};

} // namespace qm
