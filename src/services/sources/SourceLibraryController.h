// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "core/CausedFailure.h"
#include "services/media/DownloadResult.h"
#include "services/sources/TrackedSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class TranscriptionControl;

// The tracked links and their transcripts, kept in "sources.json", and the
// active source the Ask bar and Listen mode read. Each source is fetched,
// decoded and transcribed by a job of its own on the controller's threads, at
// most two at a time; the rest wait `pending`. Observable (`changed`); main
// thread only.
class SourceLibraryController final : public QObject {
    Q_OBJECT

public:
    using Fetcher = std::function<MediaDownloader::DownloadResult(const QUrl&, std::stop_token)>;
    using Decoder = std::function<std::vector<float>(const QString& audioFile, std::stop_token)>;
    using Now = std::function<QDateTime()>;

    struct Dependencies {
        Fetcher fetch;   // the media downloader's audio entry when empty
        Decoder decode;  // `decodeSamples` when empty
        Now now;         // the system clock when empty
        // Removes a downloaded file; the downloader's own removal when empty.
        std::function<void(const QString&)> removeMedia;
    };

    // The most fetches that run at once: each holds its decoded audio (some
    // 230 MB an hour) until it is transcribed.
    static constexpr int maxRunningFetches = 2;

    // Loads "sources.json" from `directory` (created when missing); an
    // unreadable file is moved aside and the list starts empty. Starts nothing.
    SourceLibraryController(const QString& directory, Dependencies dependencies = {}, QObject* parent = nullptr);
    ~SourceLibraryController() override;

    const QList<TrackedSource>& sources() const { return m_sources; }
    const std::optional<TrackedSource>& activeSource() const { return m_active; }
    void setActiveSource(std::optional<TrackedSource> source);

    // Tracks a web link (trimmed of spaces and tabs) and starts its fetch; a
    // link already tracked becomes active again. Nothing for text that is not
    // an http or https link.
    std::optional<TrackedSource> add(const QString& linkText);
    void retry(const QUuid& id);
    void remove(const QUuid& id);
    // Hands over the transcription service (and how to tell it is ready) and
    // fetches again every source an earlier run left unfinished.
    void attach(TranscriptionControl& service, std::function<bool()> ready);

    static QString sourceLabelForURL(const QUrl& url);
    QString filePath() const;
    // Whether no fetch runs or waits.
    bool isIdle() const { return m_fetches.isEmpty(); }
    // Whether a fetch of this source runs or waits for a free place.
    bool hasFetch(const QUuid& id) const { return m_fetches.contains(id); }

signals:
    void changed();

private:
    struct Fetch {
        std::stop_source stop;
        bool running = false;
    };
    // What a fetch's download ended with: a file, a failure with the cause
    // its error carried or its words named, or neither (a stop).
    struct FetchOutcome {
        std::optional<MediaDownloader::DownloadResult> result;
        std::optional<CausedFailure> failure;
    };
    // What a fetch's decode and transcription ended with.
    struct Transcription {
        QString text;
        bool cancelled = false;
        std::optional<CausedFailure> decodeFailure;
        std::optional<CausedFailure> transcriptionFailure;
    };

    void load();
    void save();
    void startFetch(const QUuid& id);
    void startWaitingFetches();
    void run(const QUuid& id);
    void fetched(const QUuid& id, const QString& link, const FetchOutcome& outcome);
    void downloaded(const QUuid& id, const MediaDownloader::DownloadResult& result);
    static Transcription decodeAndTranscribe(const QString& file, const QString& title, const Decoder& decode,
                                             TranscriptionControl& service, std::stop_token token);
    void decoded(const QUuid& id, const QString& file, const Transcription& outcome);
    void transcribed(const QUuid& id, const QString& text, const std::optional<CausedFailure>& decodeFailure,
                     const std::optional<CausedFailure>& transcriptionFailure);
    void fail(const QUuid& id, const QString& message, bool withSave = true);
    void endFetch(const QUuid& id);
    std::optional<TrackedSource> find(const QUuid& id) const;
    bool update(const TrackedSource& source, bool withSave);
    bool fetchStopped(const QUuid& id) const;

    QString m_directory;
    Dependencies m_deps;
    QList<TrackedSource> m_sources;
    std::optional<TrackedSource> m_active;
    TranscriptionControl* m_transcription = nullptr;
    std::function<bool()> m_ready;
    QHash<QUuid, std::shared_ptr<Fetch>> m_fetches;
    QList<QUuid> m_waiting;
    int m_running = 0;
    // The default removal of downloaded files, one at a time.
    WorkPool m_removals;
    // Last, so its drain waits out the running jobs before what they reach
    // goes: a thread for each fetch that may run, which a job of a removed
    // source holds until it has seen its stop, so the cap on decoded audio
    // in memory holds.
    WorkPool m_work{maxRunningFetches};
};

} // namespace qm
