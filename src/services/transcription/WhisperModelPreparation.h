// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "models/RegionalModelCatalog.h"
#include "services/transcription/TranscriptionNeighbours.h"
#include "services/transcription/WhisperModelHost.h"

#include <QString>

#include <exception>
#include <optional>
#include <stop_token>
#include <thread>

namespace qm {

// One preparation of a Whisper model: the pinned check, the inventory of the
// pinned snapshot, the download when it is allowed and needed, the folder
// check and the engine load under its time limit, all through the host it
// prepares for. Every outcome is told through the transcription status and
// the engine note; nothing is thrown. Blocking, on a worker thread.
class WhisperModelPreparation {
public:
    WhisperModelPreparation(WhisperModelHost& host, QString modelName, bool asUserChoice, bool allowDownload,
                            std::stop_token token);
    ~WhisperModelPreparation();

    void run();

private:
    enum class Start { download, resumeDownload, installed };

    void refuse(const QString& reason);
    std::optional<RegionalModelCatalog::VerifiedPack> inventory();
    bool handleMissingPack();
    void begin(Start start);
    void loadAndPublish(std::optional<RegionalModelCatalog::VerifiedPack> verified);
    RegionalModelCatalog::VerifiedPack download();
    QString downloadName() const;
    // Installs the voice activity model beside the Whisper model; a failure
    // is logged and the preparation goes on without it.
    void installVoiceActivityPack(RegionalModelDistribution::RegionPreference region);
    void checkModelFolder(const QString& folder) const;
    WhisperEngineConfiguration configuration(const QString& folder) const;
    void startTicker();
    void stopTicker();
    void succeed();
    void fail(const std::exception_ptr& error);
    void endLoading();
    void note(const QString& english);
    void noteFormat(const QString& englishFormat, const QStringList& arguments);
    void recordEvent(const QString& name, QMap<QString, double> numbers, QMap<QString, QString> tags);
    void recordStatus(const QString& code);
    double secondsSince(Clock::TimePoint start) const;

    WhisperModelHost& m_host;
    const QString m_model;
    const bool m_asUserChoice;
    const bool m_allowDownload;
    const std::stop_token m_token;
    QString m_previousModel;
    TranscriptionNeighbours::PinnedSnapshot m_pin;
    QSet<QString> m_required;
    bool m_interruptedDownload = false;
    bool m_needsDownload = false;
    qint64 m_expectedBytes = 0;
    Clock::TimePoint m_preparationStart{};
    std::optional<Clock::TimePoint> m_downloadStart;
    Clock::TimePoint m_loadStart{};
    std::jthread m_ticker;
};

} // namespace qm
