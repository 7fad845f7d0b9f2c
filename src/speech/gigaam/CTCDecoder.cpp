// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/CTCDecoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm {

namespace {

// A token of the greedy path that has an entry in the table.
struct Emission {
    std::int64_t frame;
    QString piece;
};

// The lowest id with the frame's largest score.
std::int64_t argmax(std::span<const float> frame)
{
    std::int64_t best = 0;
    for (std::size_t id = 1; id < frame.size(); ++id) {
        if (frame[id] > frame[std::size_t(best)])
            best = std::int64_t(id);
    }
    return best;
}

// Tokens that differ from the previous frame's and are not the blank. The
// previous token follows every frame, blanks included, so a letter repeated
// across a blank is emitted twice; ids past the table emit nothing visible
// but still count as the previous token.
std::vector<Emission> greedyPath(std::span<const float> scores, std::int64_t frames, std::int64_t width,
                                 const CTCVocabulary& vocabulary)
{
    std::vector<Emission> emissions;
    std::int64_t previous = vocabulary.blankID;
    for (std::int64_t t = 0; t < frames; ++t) {
        const std::int64_t token = argmax(scores.subspan(std::size_t(t * width), std::size_t(width)));
        if (token != vocabulary.blankID && token != previous && token < vocabulary.tokens.size())
            emissions.push_back({t, vocabulary.tokens[qsizetype(token)]});
        previous = token;
    }
    return emissions;
}

// Removes the Unicode space separators and tabs at both ends, keeping line breaks.
QString trimmedHorizontally(const QString& text)
{
    const auto isHorizontalSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isHorizontalSpace(text[first]))
        ++first;
    while (last > first && isHorizontalSpace(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// The word being built and the frames it spans.
class WordBuilder {
public:
    explicit WordBuilder(double frameDuration)
        : m_frameDuration(frameDuration)
    {
    }

    bool isEmpty() const { return m_word.isEmpty(); }

    void start(const QString& piece, std::int64_t frame)
    {
        m_word = piece;
        m_start = m_last = frame;
    }

    void append(const QString& piece, std::int64_t frame)
    {
        if (m_word.isEmpty())
            m_start = frame;
        m_word += piece;
        m_last = frame;
    }

    // Appends the word, when `word` leaves anything, and empties it.
    void close(std::vector<WordStamp>& stamps, const QString& word)
    {
        if (!word.isEmpty())
            stamps.push_back({word, double(m_start) * m_frameDuration, double(m_last + 1) * m_frameDuration});
        m_word.clear();
    }

    const QString& word() const { return m_word; }

private:
    double m_frameDuration;
    QString m_word;
    std::int64_t m_start = 0;
    std::int64_t m_last = 0;
};

CTCTranscript wordPieceTranscript(const std::vector<Emission>& emissions, double frameDuration)
{
    CTCTranscript transcript;
    WordBuilder word(frameDuration);
    QString pieces;
    for (const Emission& emission : emissions) {
        pieces += emission.piece;
        if (emission.piece.startsWith(u"▁")) {
            word.close(transcript.words, trimmedHorizontally(word.word()));
            word.start(emission.piece.mid(1), emission.frame);
        } else {
            word.append(emission.piece, emission.frame);
        }
    }
    word.close(transcript.words, trimmedHorizontally(word.word()));
    transcript.text = pieces.replace(u"▁"_qs, u" "_qs).trimmed();
    return transcript;
}

CTCTranscript characterTranscript(const std::vector<Emission>& emissions, double frameDuration)
{
    CTCTranscript transcript;
    WordBuilder word(frameDuration);
    QString fullText;
    for (const Emission& emission : emissions) {
        fullText += emission.piece;
        if (emission.piece == u" ") {
            if (!word.isEmpty())
                word.close(transcript.words, word.word());
        } else {
            word.append(emission.piece, emission.frame);
        }
    }
    if (!word.isEmpty())
        word.close(transcript.words, word.word());
    transcript.text = fullText.simplified();
    return transcript;
}

} // namespace

CTCTranscript CTCDecoder::decodeCTC(std::span<const float> scores, double duration, const CTCVocabulary& vocabulary)
{
    const std::int64_t width = std::max<std::int64_t>(vocabulary.tokens.size(), vocabulary.blankID + 1);
    if (width <= 0)
        return {};
    const std::int64_t frames = std::int64_t(scores.size()) / width;
    if (frames == 0)
        return {};
    const double frameDuration = duration / double(frames);
    const std::vector<Emission> emissions = greedyPath(scores, frames, width, vocabulary);
    return vocabulary.style == CTCVocabulary::Style::wordPieces ? wordPieceTranscript(emissions, frameDuration)
                                                                : characterTranscript(emissions, frameDuration);
}

} // namespace qm
