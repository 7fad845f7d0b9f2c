// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicSpeakText.h"

#include "speech/voice/SynthesisText.h"
#include "base/text/Graphemes.h"

#include <algorithm>

namespace qm {
namespace {

constexpr int firstChunkLimit = 120;
constexpr int laterChunkLimit = 280;
constexpr int hardCut = 600;

bool isTerminator(const QString& character)
{
    static const QStringList terminators{
        QStringLiteral("."),      QStringLiteral("!"),      QStringLiteral("?"),      QStringLiteral("\u2026"),
        QStringLiteral("\u3002"), QStringLiteral("\uFF01"), QStringLiteral("\uFF1F"), QStringLiteral("\n"),
    };
    return terminators.contains(character);
}

QStringList sentencesOf(const QString& text)
{
    QStringList sentences;
    QString buffer;
    auto flush = [&] {
        const QString sentence = buffer.trimmed();
        if (!sentence.isEmpty())
            sentences.append(sentence);
        buffer.clear();
    };
    for (const QString& character : graphemes(text)) {
        buffer += character;
        if (isTerminator(character))
            flush();
    }
    flush();
    return sentences;
}

// Moves whole 600-character pieces off the front of `current`.
void cutLongPieces(QString& current, QStringList& chunks)
{
    QStringList characters = graphemes(current);
    while (characters.size() > hardCut) {
        chunks.append(characters.mid(0, hardCut).join(QString()));
        characters = characters.mid(hardCut);
    }
    current = characters.join(QString());
}

} // namespace

QStringList chunkSpeakText(const QString& text)
{
    QStringList chunks;
    QString current;
    for (const QString& sentence : sentencesOf(text)) {
        if (current.isEmpty()) {
            current = sentence;
        } else {
            const int limit = chunks.isEmpty() ? firstChunkLimit : laterChunkLimit;
            if (graphemeCount(current) + 1 + graphemeCount(sentence) <= limit) {
                current += u' ' + sentence;
            } else {
                chunks.append(current);
                current = sentence;
            }
        }
        cutLongPieces(current, chunks);
    }
    if (!current.isEmpty())
        chunks.append(current);
    return chunks;
}

QString speakLanguageCode(const QString& code)
{
    // The voice speaks exactly the languages its text front end tags.
    return availableVoiceLanguages().contains(code) ? code : QStringLiteral("na");
}

int clampedSynthesisSteps(int steps)
{
    return std::clamp(steps, 2, 32);
}

} // namespace qm
