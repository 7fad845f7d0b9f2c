// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/listen/CaptionStreaming.h"

#include <QStringList>

namespace qm::test {

// A streaming engine the test scripts: whether models load, the progress
// texts on the way, whether a session begins; it keeps each session's
// partial-text callback so the test can speak through it.
class FakeCaptionStreaming final : public CaptionStreaming {
public:
    bool hasModels = false;
    bool sessionBegins = true;
    QStringList progressTexts;
    std::vector<std::optional<QString>> hints;
    std::vector<std::pair<NemotronSessionToken, std::function<void(const NemotronSessionToken&, const QString&)>>>
        sessions;
    std::vector<NemotronSessionToken> finished;
    std::size_t feeds = 0;

    void loadModels(std::function<void(const QString&)> progress, std::function<void(bool)> done) override
    {
        for (const QString& text : progressTexts)
            progress(text);
        done(hasModels);
    }
    void beginSession(const std::optional<QString>& hint,
                      std::function<void(const NemotronSessionToken&, const QString&)> onPartial,
                      std::function<void(std::optional<NemotronSessionToken>)> done) override
    {
        hints.push_back(hint);
        if (!sessionBegins)
            return done(std::nullopt);
        const NemotronSessionToken token = NemotronSessionToken::make();
        sessions.emplace_back(token, onPartial);
        done(token);
    }
    void feed(std::vector<float>, const NemotronSessionToken&) override { ++feeds; }
    void finishSession(const NemotronSessionToken& token, std::function<void()> done) override
    {
        finished.push_back(token);
        done();
    }

    // The session `index` reports `text` as its running text.
    void speak(std::size_t index, const QString& text) { sessions.at(index).second(sessions.at(index).first, text); }
};

} // namespace qm::test
