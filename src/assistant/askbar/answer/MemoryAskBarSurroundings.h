// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/answer/AskBarSurroundings.h"

#include <QStringList>

namespace qm {

// The Ask panel's surroundings held in memory: the tests and the rendering of
// the overlay set the fields and call `update`; what the panel asks is recorded.
class MemoryAskBarSurroundings final : public AskBarSurroundings {
    Q_OBJECT

public:
    using AskBarSurroundings::AskBarSurroundings;

    ListenState listen;
    std::optional<TrackedSource> active;
    QStringList sourceIDs;
    std::optional<qsizetype> offset;
    QString summary;
    std::optional<Download> download;
    bool speaking = false;
    bool paused = false;

    // What the panel asked for.
    QStringList spoken;
    int stopCount = 0;
    int toggleCount = 0;

    // Tells the observers the fields changed.
    void update() { emit changed(); }

    ListenState listenState() const override { return listen; }
    void toggleListening() override { ++toggleCount; }
    void clearListenError() override
    {
        listen.lastError.reset();
        update();
    }
    std::optional<TrackedSource> activeSource() const override { return active; }
    QStringList trackedSourceIDs() const override { return sourceIDs; }
    std::optional<qsizetype> readingOffset() const override { return offset; }
    QString readingSummary() const override { return summary; }
    std::optional<Download> firstDownload() const override { return download; }
    bool isSpeaking() const override { return speaking; }
    void speak(const QString& text) override
    {
        if (!text.trimmed().isEmpty())
            spoken << text;
    }
    void stopSpeaking() override { ++stopCount; }
    bool pausedMedia() const override { return paused; }
};

} // namespace qm
