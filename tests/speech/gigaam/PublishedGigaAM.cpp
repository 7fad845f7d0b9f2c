// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/PublishedGigaAM.h"

#include "speech/gigaam/GigaAMInference.h"
#include "speech/gigaam/GigaAMVocabulary.h"

namespace qm::test {

// Loads the session, vocabulary and front end once, so that each transcribe() call only runs CTC
// decoding over them; the front end must be prepared here because it yields no frames otherwise.
PublishedGigaAM::PublishedGigaAM(const QString& model, const QString& vocabulary, CTCVocabulary::Style style,
                                 int intraOpThreads)
    : m_session(OnnxSession::fromFile(model, {.intraOpThreads = intraOpThreads}))
{
    m_vocabulary.tokens = GigaAMVocabulary::readVocabularyFile(vocabulary);
    const qsizetype blank = m_vocabulary.tokens.indexOf(u"<blk>"_qs);
    // indexOf() gives -1 when the token is absent; a table of 33 tokens then gets blank id 33.
    m_vocabulary.blankID = blank >= 0 ? blank : m_vocabulary.tokens.size();
    m_vocabulary.style = style;
    m_frontEnd.prepareFrontEnd();
}

QString PublishedGigaAM::transcribe(const std::vector<float>& samples)
{
    return GigaAMInference::runCTC(*m_session, m_frontEnd, m_vocabulary, samples).text;
}

} // namespace qm::test
