// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "services/transcription/FileTranscriptionEngines.h"
#include "speech/LocalInferenceSerialLane.h"
#include "speech/system/AppleSpeechEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>

namespace qm::test {

// Deterministic engines for the file entry. Each call is recorded by engine
// name ("system", "streaming", "gigaam:ru", "gigaam:compact220M",
// "gigaam:maximum600M", "server"). The preparer hands over a converted copy
// of the file, so a test sees whether every ending removed it. One engine can
// be made to block until the job is stopped, and then either throw the
// cancellation or answer as if it had finished.
class FakeFileTranscriptionEngines final : public FileTranscriptionEngines {
public:
    quint64 memoryBytes = 32ull << 30;
    std::map<QString, bool> installed;               // by GigaAM engine name
    std::optional<MLXAudioModelHandle> serverModel;
    bool streamingAnswers = true;
    QString spokenText = u"the words of the file"_qs;
    // The engine that blocks until stopped, and what it does then.
    QString blockingEngine;
    bool throwsWhenStopped = true;
    // The count of recorded calls from which the blocking engine blocks.
    std::size_t blockFromCall = 1;
    std::vector<DiarSpan> turns;
    // Runs while speakers are detected in the prepared file (given its path).
    std::function<void(const QString&)> whileDiarizing;
    // Thrown by the preparer instead of handing over a copy.
    std::exception_ptr preparationFailure;
    // Names of files the preparer cannot read (each fails on its own).
    QStringList unreadableFiles;
    // Thrown by every engine that reads the file itself (and by loadSamples)
    // in place of an answer: the file is not audio after all.
    std::exception_ptr audioFailure;
    // Thrown by the system engine and by the speech server's upload in place
    // of an answer.
    std::exception_ptr systemFailure;
    std::exception_ptr serverFailure;
    // How many times the whole file was loaded as samples.
    int sampleLoads = 0;

    std::vector<QString> calls;
    std::vector<std::optional<QString>> languages; // the language each engine call was given
    std::vector<QString> installQueries;
    QString convertedCopy;
    std::atomic<bool> entered{false};

    static QString gigaAMName(GigaAMChoice choice)
    {
        return choice ? u"gigaam:"_qs + rawValue(*choice) : u"gigaam:ru"_qs;
    }

    quint64 physicalMemoryBytes() const override { return memoryBytes; }

    PreparedMediaInput prepareMedia(const QString& mediaPath, std::stop_token, const Progress& progress) override
    {
        progress(u"Converting this format locally…"_qs);
        if (preparationFailure)
            std::rethrow_exception(preparationFailure);
        if (unreadableFiles.contains(QFileInfo(mediaPath).fileName()))
            throw std::runtime_error("unreadable media");
        convertedCopy = m_folder.filePath(u"converted.wav"_qs);
        QFile::remove(convertedCopy);
        QFile::copy(mediaPath, convertedCopy);
        return {convertedCopy, mediaPath, convertedCopy};
    }

    SystemTranscription systemTranscribe(const QString&, const std::optional<QString>& language, const Progress&,
                                         std::stop_token token) override
    {
        record(u"system"_qs, language, token);
        if (systemFailure)
            std::rethrow_exception(systemFailure);
        // The system engine on this platform knows English only.
        if (language && *language != u"en"_qs)
            throw AppleSpeechEngine::EngineError::noModel(*language);
        TranscriptionSegment segment;
        segment.end = 2;
        segment.text = spokenText;
        return {spokenText, {segment}, u"en_US"_qs};
    }

    std::vector<float> loadSamples(const QString&) override
    {
        ++sampleLoads;
        if (audioFailure)
            std::rethrow_exception(audioFailure);
        return std::vector<float>(48'000, 0.0f);
    }

    std::optional<StreamingTranscription> streamingTranscribe(const QString&, const std::optional<QString>& language,
                                                              bool, const Progress&, std::stop_token token) override
    {
        record(u"streaming"_qs, language, token);
        if (audioFailure)
            std::rethrow_exception(audioFailure);
        if (!streamingAnswers)
            return std::nullopt;
        return StreamingTranscription{spokenText, u"en-US"_qs, 3.0};
    }

    bool gigaAMInstalled(GigaAMChoice choice) override
    {
        installQueries.push_back(gigaAMName(choice));
        return installed[gigaAMName(choice)];
    }

    LocalInferenceSerialLane& gigaAMLane(GigaAMChoice choice) override { return m_lanes[gigaAMName(choice)]; }

    std::optional<CTCTranscript> gigaAMTranscribe(GigaAMChoice choice, std::span<const float>, bool,
                                                  const Progress&, std::stop_token token) override
    {
        record(gigaAMName(choice), std::nullopt, token);
        return CTCTranscript{spokenText, {{u"the"_qs, 0.0, 0.4}, {u"words"_qs, 0.5, 1.0}}};
    }

    std::optional<CTCTranscript> gigaAMTranscribeFile(GigaAMChoice choice, const QString&, bool allowsDownload,
                                                      const Progress& progress, std::stop_token token) override
    {
        if (audioFailure) {
            record(gigaAMName(choice), std::nullopt, token);
            std::rethrow_exception(audioFailure);
        }
        return gigaAMTranscribe(choice, {}, allowsDownload, progress, std::move(token));
    }

    std::optional<MLXAudioModelHandle> readySpeechModel(std::stop_token) override { return serverModel; }

    QString serverTranscribe(const QString&, const QString& languageName, const MLXAudioModelHandle&,
                             std::stop_token token) override
    {
        record(u"server"_qs, languageName, token);
        if (serverFailure)
            std::rethrow_exception(serverFailure);
        return u"  "_qs + spokenText + u"\n"_qs;
    }

    std::vector<DiarSpan> diarize(const QString& path, const QString&, std::stop_token) override
    {
        if (whileDiarizing)
            whileDiarizing(path);
        return turns;
    }
    std::optional<QString> diarizationError() const override { return std::nullopt; }

private:
    void record(const QString& engine, const std::optional<QString>& language, std::stop_token token)
    {
        calls.push_back(engine);
        languages.push_back(language);
        if (engine != blockingEngine || calls.size() < blockFromCall)
            return;
        entered = true;
        std::mutex lock;
        std::condition_variable_any stopped;
        std::unique_lock held(lock);
        stopped.wait(held, token, [] { return false; });
        if (throwsWhenStopped)
            throw CancellationError();
    }

    QTemporaryDir m_folder;
    std::map<QString, LocalInferenceSerialLane> m_lanes;
};

} // namespace qm::test
