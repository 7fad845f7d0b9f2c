// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/listen/CaptionStreaming.h"

#include <memory>

namespace qm::bench {

// Captions' streaming passed through to `inner`, keeping the whole running
// text of the latest session: the bar shows only its end. Main thread.
class TextKeepingStreaming final : public CaptionStreaming {
public:
    explicit TextKeepingStreaming(std::shared_ptr<CaptionStreaming> inner) : m_inner(std::move(inner)) {}

    void loadModels(std::function<void(const QString&)> progress, std::function<void(bool)> done) override
    {
        m_inner->loadModels(std::move(progress), std::move(done));
    }
    void beginSession(const std::optional<QString>& hint,
                      std::function<void(const NemotronSessionToken&, const QString&)> onPartial,
                      std::function<void(std::optional<NemotronSessionToken>)> done) override
    {
        // Cleared before the call is forwarded, so a partial delivered during that call is kept,
        // and a session without partials leaves an empty text.
        m_last.clear();
        // The wrapped callback holds `this`, so this object must outlive every partial that
        // `inner` may still deliver.
        m_inner->beginSession(
            hint,
            [this, onPartial](const NemotronSessionToken& token, const QString& text) {
                // Replaces rather than appends, since each partial carries the whole text so far.
                // Stored first, so lastText() is already current inside onPartial.
                m_last = text;
                onPartial(token, text);
            },
            std::move(done));
    }
    void feed(std::vector<float> samples, const NemotronSessionToken& token) override
    {
        m_inner->feed(std::move(samples), token);
    }
    // The kept text is left alone here and stays readable until the next beginSession.
    void finishSession(const NemotronSessionToken& token, std::function<void()> done) override
    {
        m_inner->finishSession(token, std::move(done));
    }

    QString lastText() const { return m_last; }

private:
    std::shared_ptr<CaptionStreaming> m_inner;
    QString m_last;
};

} // namespace qm::bench
