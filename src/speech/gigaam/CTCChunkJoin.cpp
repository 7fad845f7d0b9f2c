// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/CTCChunkJoin.h"

#include "speech/gigaam/LogMelFrontEnd.h"
#include "speech/gigaam/WordOverlap.h"

#include <QRegularExpression>

namespace qm {

// Joins the transcripts of overlapping chunks by dropping each chunk's repeated leading words and
// moving its times. Call add in recording order, since the overlap is sought against the words
// joined so far.
void CTCChunkJoin::add(const CTCTranscript& chunk, qsizetype startSample)
{
    const QStringList chunkWords = chunk.text.split(QRegularExpression(u"\\s+"_qs), Qt::SkipEmptyParts);
    const int repeated = WordOverlap::overlapWordCount(m_words, chunkWords, m_overlapLimit);
    m_words.append(chunkWords.mid(repeated));
    const double shift = double(startSample) / double(LogMelFrontEnd::sampleRate);
    // Skips as many stamps as words, which needs the chunk's stamps to line up with its split
    // text.
    for (std::size_t w = std::size_t(repeated); w < chunk.words.size(); ++w) {
        WordStamp stamp = chunk.words[w];
        stamp.start += shift;
        stamp.end += shift;
        m_stamps.push_back(stamp);
    }
}

CTCTranscript CTCChunkJoin::result() const
{
    return {m_words.join(u' '), m_stamps};
}

} // namespace qm
