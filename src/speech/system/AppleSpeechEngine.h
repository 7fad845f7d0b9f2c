// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/OneShot.h"
#include "resources/LocalComputeCoordinator.h"
#include "speech/TranscriptionSegment.h"
#include "speech/system/SystemSpeechDownloadList.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {

class Clock;
class LiveSpeechSession;
class LocalComputeCoordinator;
class SystemSpeechAssetRequest;
class SystemSpeechProvider;
class SystemSpeechRecognition;
struct SystemSpeechResult;

// The system speech engine: transcribes audio files with the platform's own
// recogniser (pocketsphinx on Linux), making sure the locale's model is
// installed first, with at most one installation per locale at a time, shown
// in the download list and given up after a ceiling. Its operations block and
// run on worker threads; the installation table sits behind its own mutex.
class AppleSpeechEngine {
public:
    // A failure of the engine itself, with a message already in the interface
    // language.
    class EngineError : public std::runtime_error {
    public:
        explicit EngineError(const QString& message);
        QString message() const { return m_message; }

        // The recogniser has no model for `name` (a language code, or the
        // looked-up "auto").
        static EngineError noModel(const QString& name);
        static EngineError downloadCancelled();
        static EngineError ceilingPassed();

    private:
        QString m_message;
    };

    struct Transcription {
        QString text;
        std::vector<TranscriptionSegment> segments;
        QString localeIdentifier;
        // False when the recogniser says it cannot have understood the
        // recording in the locale's language (SystemSpeechRecognition::understood).
        bool understood = true;
        // True when it cannot tell (SystemSpeechRecognition::doubtful).
        bool doubtful = false;
    };

    struct CollectedResults {
        QString text;
        std::vector<TranscriptionSegment> segments;
        bool understood = true;
        bool doubtful = false;
    };

    // A running model download: its outcome, and the thread that can be stopped.
    struct DownloadTask {
        OneShot<bool> outcome;
        std::jthread thread;
        void cancel() { thread.request_stop(); }
    };

    using Progress = std::function<void(const QString&)>;

    static constexpr std::chrono::seconds installationCeiling{300};
    static constexpr std::chrono::milliseconds progressPollInterval{500};

    AppleSpeechEngine(std::shared_ptr<SystemSpeechProvider> provider, SystemSpeechDownloadList& downloads,
                      LocalComputeCoordinator& compute, Clock& clock);
    ~AppleSpeechEngine();
    AppleSpeechEngine(const AppleSpeechEngine&) = delete;
    AppleSpeechEngine& operator=(const AppleSpeechEngine&) = delete;

    // The engine over pocketsphinx that the speech area's composition root made.
    static AppleSpeechEngine& shared();

    // What the user is told runs when this engine transcribes, in the
    // interface language: "System speech (English)", the one model it has here.
    static QString displayName();
    // The identifier a saved transcript records as its model when this engine
    // made it: the recogniser and its model, "pocketsphinx-en-us".
    static QString modelIdentifier();

    // Recognises the audio file at `path` in the locale equivalent to
    // `language` (none: the current locale). `progress` receives only
    // model-download texts. The recognition holds the compute permit as
    // `workload`: live audio asks for it ahead of file work. Throws
    // EngineError, the provider's errors unchanged, or CancellationError when
    // `token` stops the permit wait or the recognition. With a `session`, the
    // file is heard as that live session's next chunk
    // (SystemSpeechRecognition::continueSession).
    Transcription transcribe(const QString& path, const std::optional<QString>& language,
                             const Progress& progress = {}, std::stop_token token = {},
                             LocalComputeCoordinator::Workload workload = LocalComputeCoordinator::Workload::fileSpeech,
                             std::shared_ptr<LiveSpeechSession> session = {});

    // The locale a recognition runs in: the supported equivalent of `language`,
    // or with none given, the provider's automatic locale for the user's current
    // locale; none when nothing here serves it.
    std::optional<QString> resolveLocale(const std::optional<QString>& language) const;

    // Runs the recognition and joins its results as they come: pieces are
    // appended unchanged (the recogniser's own spacing), blank ones skipped.
    static CollectedResults collectResults(SystemSpeechRecognition& recognition, std::stop_token token);

    // Returns once the locale's model is installed. A second caller for the
    // same locale waits for the running installation, whatever its own token.
    void ensureAssets(const QString& locale, const Progress& progress);

    // One installation with its download-list item, progress and ceiling.
    void installAssets(SystemSpeechAssetRequest& request, const QString& locale, const Progress& progress,
                       std::stop_token token);

    // Waits for the download; the first of its end, the ceiling on `clock` and
    // `token` decides the outcome.
    static void awaitInstallWithCeiling(DownloadTask& download, std::stop_token token, Clock& clock);

    static QString downloadID(const QString& localeIdentifier);
    void clearInstallTask(const QString& key, const QUuid& id);
    bool hasInstallTask(const QString& key) const;

private:
    struct InstallEntry {
        QUuid id;
        OneShot<bool> outcome;
        std::stop_source stop;
    };

    SystemSpeechDownloadList::Item downloadItem(const QString& locale, std::stop_source download) const;
    void pollProgress(SystemSpeechAssetRequest& request, const QString& id, const Progress& progress,
                      std::stop_token token);
    static void appendResult(CollectedResults& collected, const SystemSpeechResult& result);

    std::shared_ptr<SystemSpeechProvider> m_provider;
    SystemSpeechDownloadList& m_downloads;
    LocalComputeCoordinator& m_compute;
    Clock& m_clock;
    mutable std::mutex m_mutex;
    std::map<QString, InstallEntry> m_assetInstallTasks;
};

} // namespace qm
