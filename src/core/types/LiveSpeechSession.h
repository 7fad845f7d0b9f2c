// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <mutex>

namespace qm {

// The chunks of one live session (a Listen session, a run of live captions)
// as the engines hear them: one after another, each carrying on from where
// the one before left off. Its owner makes one when the session begins and
// drops it when the session ends, so nothing learnt of one session's audio
// reaches another's. Thread-safe: chunks are recognised on workers while the
// owner adds their text on the main thread.
class LiveSpeechSession {
public:
    // What an engine learnt of the session's audio, in the engine's own type
    // (the system engine's front end, for one); an engine takes back only a
    // state of its own type.
    class EngineState {
    public:
        virtual ~EngineState() = default;
    };

    // Whisper conditions a window on at most 224 tokens of earlier text; this
    // many characters are of that order in the languages served, and the
    // engine keeps the last tokens of a longer prompt itself.
    static constexpr qsizetype promptCharacters = 600;

    std::shared_ptr<const EngineState> engineState() const;
    void setEngineState(std::shared_ptr<const EngineState> state);

    // The end of the text the session's chunks gave so far (at most
    // `promptCharacters`, from a word's start), which an engine that takes a
    // prompt hears the next chunk after; empty before any text came.
    QString prompt() const;
    // Adds a chunk's recognised text to what the prompt is taken from.
    void addHeardText(const QString& text);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const EngineState> m_engineState;
    QString m_heard;
};

} // namespace qm
