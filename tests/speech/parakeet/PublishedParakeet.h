// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrLanguage.h"
#include "speech/parakeet/BatchAsrManager.h"
#include "speech/parakeet/BatchAsrResult.h"
#include "speech/parakeet/LinuxBatchAsrBackend.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qm::test {

// A published Parakeet version's four files, loaded as the engine loads them
// (the real-model tests and the reference benchmark).
class PublishedParakeet {
public:
    // Each graph's runs are shared by `intraOpThreads` threads (0: the
    // runtime's default). Throws the backend's error, or std::runtime_error
    // for an unreadable vocabulary.
    PublishedParakeet(const QString& preprocessor, const QString& encoder, const QString& decoderJoint,
                      const QString& vocabulary, int intraOpThreads = 0);

    BatchAsrResult recognize(const std::vector<float>& samples, std::optional<BatchAsrLanguage> language = {});

private:
    LinuxBatchAsrBackend m_backend;
    std::shared_ptr<BatchAsrManager> m_manager;
};

} // namespace qm::test
