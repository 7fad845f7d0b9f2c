// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

// The subtitle batch translator with the built-in local model, as dubbing
// reaches it. Blocking: call it from a worker thread.
class SubtitleBatchTranslation : public FeatureRole {
public:
    struct Result {
        QString translatedSRT;       // the same blocks and numbers
        std::vector<int> untranslated; // 1-based cue numbers left in the source language
    };
    using ProgressCallback = std::function<void(int batchesDone, int batches)>;
    using FallbackCallback = std::function<void(const QString& message)>;

    // Whether the built-in model chosen in the settings is installed.
    virtual bool isBuiltInModelInstalled() const = 0;
    // Translates an SRT document in batches with the built-in model. Throws the
    // translator's failure as a CausedFailureError; CancellationError once
    // `stop` is requested.
    virtual Result translate(const QString& srt, const std::optional<QString>& sourceLanguage,
                             const QString& targetLanguage, const ProgressCallback& progress,
                             const FallbackCallback& fallback, std::stop_token stop) = 0;
};

} // namespace qm
