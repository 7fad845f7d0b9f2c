// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/gigaam/CTCVocabulary.h"
#include "speech/gigaam/LogMelFrontEnd.h"
#include "platform/onnx/OnnxSession.h"

#include <QString>

#include <memory>
#include <vector>

namespace qm::test {

// A published GigaAM v3 CTC model and its vocabulary, run as the engine runs
// it (the real-model tests and the reference benchmark).
class PublishedGigaAM {
public:
    // `style`: characters for the CTC model, word pieces for the end-to-end
    // one. The blank is the vocabulary's "<blk>" token, or the id past its
    // table where it names none. Each run is shared by `intraOpThreads`
    // threads (0: the runtime's default). Throws the runtime's or the file's
    // error.
    PublishedGigaAM(const QString& model, const QString& vocabulary, CTCVocabulary::Style style,
                    int intraOpThreads = 0);

    QString transcribe(const std::vector<float>& samples);

private:
    std::unique_ptr<OnnxSession> m_session;
    CTCVocabulary m_vocabulary;
    LogMelFrontEnd m_frontEnd;
};

} // namespace qm::test
