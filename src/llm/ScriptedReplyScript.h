// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace qm {

// The replies a scripted language-model run gives, read from a JSON file:
//
//   {
//     "pauseMilliseconds": 120,
//     "replies": [
//       {"when": "hello", "text": "Your notes greet you {{citation}}."},
//       {"pieces": ["A reply ", "in two pieces."]}
//     ]
//   }
//
// A reply with "when" answers every prompt whose last user message contains
// that text (in any case); the others answer in their order, each once. A
// reply is either "text", streamed word by word, or its own "pieces".
// "{{citation}}" becomes the first citation marker the prompt offers next to a
// source, or nothing when it offers none. The pause comes before every piece
// after the first (default 120 ms, at most 10 s).
struct ScriptedReplyScript {
    struct Reply {
        QString when;       // empty: a reply in order
        QStringList pieces; // as streamed, before the citation is filled in
    };

    // Why a script cannot be used: the file, its JSON or its shape.
    class Invalid : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr auto citationPlaceholder = "{{citation}}";
    static constexpr qint64 maximumBytes = 1024 * 1024;
    static constexpr int maximumPauseMilliseconds = 10000;

    std::vector<Reply> replies;
    std::chrono::milliseconds pause{120};

    // Throws Invalid with the reason (file name and what is wrong).
    static ScriptedReplyScript read(const QString& path);
    static ScriptedReplyScript parse(const QByteArray& json, const QString& fileName);
    // "Hello there." as "Hello", " there.": every piece but the first begins
    // with the white space before its word.
    static QStringList wordPieces(const QString& text);
};

} // namespace qm
