// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/answer/AskBarSurroundings.h"

#include <functional>

namespace qm {

class ListeningSessionController;
class ModelDownloadCenter;
class PositionLocator;
class SourceLibraryController;
class SpeechSynthesizerControl;

// The Ask panel's surroundings over the application's shared services. The
// media the panel paused is the controller's to know: it passes how to read
// it and calls `pausedMediaChanged` whenever that changes.
class ServiceAskBarSurroundings final : public AskBarSurroundings {
    Q_OBJECT

public:
    struct Services {
        ListeningSessionController* listening = nullptr;
        SourceLibraryController* sources = nullptr;
        PositionLocator* position = nullptr;
        SpeechSynthesizerControl* speech = nullptr;
        ModelDownloadCenter* downloads = nullptr;
        std::function<bool()> pausedMedia;
    };

    explicit ServiceAskBarSurroundings(Services services, QObject* parent = nullptr);

    ListenState listenState() const override;
    void toggleListening() override;
    void clearListenError() override;
    std::optional<TrackedSource> activeSource() const override;
    QStringList trackedSourceIDs() const override;
    std::optional<qsizetype> readingOffset() const override;
    QString readingSummary() const override;
    std::optional<Download> firstDownload() const override;
    bool isSpeaking() const override;
    void speak(const QString& text) override;
    void stopSpeaking() override;
    bool pausedMedia() const override;

    void pausedMediaChanged() { emit changed(); }

private:
    Services m_services;
};

} // namespace qm
