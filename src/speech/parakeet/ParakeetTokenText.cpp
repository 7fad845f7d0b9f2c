// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetTokenText.h"

#include "speech/parakeet/ParakeetError.h"

#include <algorithm>

namespace qm {

// Turns recogniser tokens into timed words in two steps. parseVocabulary reads the id-to-piece
// table and throws on the first malformed line or repeated id, so a partial table is never
// returned. words then looks each token up in that table, joins pieces into words and converts
// frames to seconds. Nothing is kept between calls; the caller passes the table from one step to
// the other.
ParakeetVocabulary ParakeetTokenText::parseVocabulary(const QByteArray& text)
{
    ParakeetVocabulary vocabulary;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine;
        if (line.isEmpty())
            continue;
        // The last space separates the id, so a piece may itself contain spaces. A space at index
        // 0 would leave an empty piece, so " 5" is refused just like a line without a space.
        const qsizetype space = line.lastIndexOf(' ');
        bool isNumber = false;
        const qint64 id = space > 0 ? line.mid(space + 1).toLongLong(&isNumber) : -1;
        // The digit check comes on top of toLongLong, which also takes forms such as "+5". An id
        // too large for 64 bits already fails in the conversion.
        if (!isNumber || id < 0 || !std::all_of(line.begin() + space + 1, line.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw ParakeetError::invalidVocabularyFormat();
        if (vocabulary.contains(id))
            throw ParakeetError::invalidTokenID();
        vocabulary.insert(id, QString::fromUtf8(line.left(space)));
    }
    if (vocabulary.isEmpty())
        throw ParakeetError::emptyVocabulary();
    return vocabulary;
}

std::vector<WordStamp> ParakeetTokenText::words(std::span<const TdtToken> tokens,
                                                   const ParakeetVocabulary& vocabulary, double secondsPerFrame,
                                                   double offsetSeconds)
{
    std::vector<WordStamp> words;
    for (const TdtToken& token : tokens) {
        const QString piece = vocabulary.value(token.id);
        if (piece.isEmpty() || (piece.startsWith(u'<') && piece.endsWith(u'>')))
            continue;
        const double start = offsetSeconds + double(token.frame) * secondsPerFrame;
        // A duration of 0 still counts as one frame: at 0.08 seconds per frame, frame 10 with
        // duration 0 runs from 0.80 to 0.88.
        const double end = offsetSeconds + double(token.frame + std::max(token.duration, 1)) * secondsPerFrame;
        const bool opens = piece.startsWith(wordStart);
        const QString body = opens ? piece.mid(1) : piece;
        // The first usable piece opens a word even without the mark, because there is no earlier
        // word to extend.
        if (opens || words.empty())
            words.push_back({body, start, end});
        else {
            words.back().word += body;
            words.back().end = end;
        }
    }
    // A token that is only the mark opens an empty word, which following pieces may fill. If
    // another mark comes next instead, the empty word is left over and dropped here, not earlier,
    // so that a filled one keeps the mark's start time.
    std::erase_if(words, [](const WordStamp& word) { return word.word.isEmpty(); });
    return words;
}

} // namespace qm
