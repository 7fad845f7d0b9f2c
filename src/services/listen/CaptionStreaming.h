// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/nemotron/NemotronSessionToken.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// What live captions ask of the streaming speech engine: the engine in the
// application, a fake in tests. Every callback runs on the main thread.
class CaptionStreaming {
public:
    virtual ~CaptionStreaming() = default;
    // Loads the shared streaming models without downloading; `progress` hears
    // the status texts, `done` whether models are there.
    virtual void loadModels(std::function<void(const QString&)> progress, std::function<void(bool hasModels)> done) = 0;
    // Begins a live session; `done` gets its token, or none when it cannot
    // begin. `onPartial` then hears the session's whole text so far.
    virtual void beginSession(const std::optional<QString>& languageHint,
                              std::function<void(const NemotronSessionToken&, const QString&)> onPartial,
                              std::function<void(std::optional<NemotronSessionToken>)> done) = 0;
    virtual void feed(std::vector<float> samples, const NemotronSessionToken& token) = 0;
    virtual void finishSession(const NemotronSessionToken& token, std::function<void()> done) = 0;
};

} // namespace qm
