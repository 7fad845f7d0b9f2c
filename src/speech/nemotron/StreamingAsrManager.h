// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>

namespace qm {

class StreamingAsrModels;

// One streaming recognition: it takes 16 kHz mono samples as they come,
// decodes every complete chunk of its model and reports the text so far.
// Callers use one manager from one thread at a time; the partial-text
// callback may run on any thread.
class StreamingAsrManager {
public:
    using PartialCallback = std::function<void(const QString& text)>;

    virtual ~StreamingAsrManager() = default;

    // Throws when the bundle cannot serve this manager.
    virtual void loadModels(const std::shared_ptr<const StreamingAsrModels>& models) = 0;
    virtual void reset() = 0;
    // None: detect the language automatically.
    virtual void setLanguage(const std::optional<QString>& language) = 0;
    // Called with the text of every token since the last reset whenever a
    // chunk produced new tokens.
    virtual void setPartialCallback(PartialCallback callback) = 0;
    // Appends the samples and decodes every complete chunk. Throws on a
    // failure, CancellationError when `token` stops it.
    virtual void process(std::span<const float> samples, std::stop_token token) = 0;
    // Decodes what remains and returns the final text. Throws like process.
    virtual QString finish(std::stop_token token) = 0;
    // The first language detected since the last reset.
    virtual std::optional<QString> detectedLanguage() const = 0;
    // Resets and lets go of the manager's resources.
    virtual void cleanup() = 0;
};

} // namespace qm
