// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperLeasedRun.h"

#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "services/transcription/WhisperModelHost.h"
#include "speech/whisper/WhisperTokenizer.h"

namespace qm {

DecodingOptions::Encoder WhisperLeasedRun::promptEncoder(const WhisperEngine& engine)
{
    const WhisperTokenizer* tokenizer = engine.tokenizer();
    if (!tokenizer)
        return {};
    return [tokenizer](const QString& prompt) { return tokenizer->encode(prompt); };
}

std::vector<WhisperResult> WhisperLeasedRun::transcribe(WhisperModelHost& host, const WhisperEngine& engine,
                                                        LocalComputeCoordinator::Workload workload,
                                                        std::stop_token token, const Run& run)
{
    WhisperModelHost::ModelGate::Permit gate(host.modelGate(), token);
    const std::shared_ptr<UseLease> lease = host.registry().coordinator().acquireUse(
        LocalWorkerID(QString::fromLatin1(WhisperModelHost::speechWorkerID)), workload, token);
    std::vector<WhisperResult> results;
    try {
        results = run(promptEncoder(engine));
    } catch (...) {
        lease->release().wait();
        throw;
    }
    lease->release().wait();
    return results;
}

} // namespace qm
