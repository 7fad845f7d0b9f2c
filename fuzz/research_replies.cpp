// SPDX-License-Identifier: GPL-3.0-or-later
// One language-model reply, read as the scan reads a quotation reply and a
// passage selection for a fixed chunk, and as the analysis reads claims.

#include "research/ResearchAnalysisEngine.h"
#include "research/ResearchEngine.h"
#include "research/ResearchPassageSelector.h"

#include "models/SHA256Digest.h"

#include <exception>

namespace {

qm::ResearchSource fixedSource()
{
    qm::ResearchSource source;
    source.id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    source.text = QStringLiteral("The river ran. Cafe\u0301 by the river.\n\nA second paragraph, \U0001F600 and more.");
    source.digest = qm::sha256Hex(source.text);
    return source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const qm::ResearchSource source = fixedSource();
    static const qm::ResearchChunk chunk = qm::ResearchEngine::chunks(source).front();
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        for (const qm::ResearchEvidence& passage : qm::ResearchEngine::parseExtraction(reply, chunk, source)) {
            if (source.text.mid(passage.startUTF16Offset, passage.endUTF16Offset - passage.startUTF16Offset) != passage.quote)
                __builtin_trap();
        }
    } catch (const qm::ResearchEngine::Failure&) {
    }
    try {
        for (const qm::ResearchEvidence& passage : qm::ResearchPassageSelector::parseSelection(reply, chunk, source)) {
            if (source.text.mid(passage.startUTF16Offset, passage.endUTF16Offset - passage.startUTF16Offset) != passage.quote)
                __builtin_trap();
        }
    } catch (const qm::ResearchEngine::Failure&) {
    }
    qm::ResearchPassageSelector::selectionFeedback(reply, chunk);
    qm::ResearchEvidence allowed;
    allowed.id = QUuid::fromString(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001"));
    try {
        qm::ResearchAnalysisEngine::parseClaims(reply, {allowed});
    } catch (const qm::ResearchAnalysisEngine::AnalysisError&) {
    }
    return 0;
}
