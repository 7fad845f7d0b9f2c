// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/PreparedMediaInput.h"
#include "speech/TranscriptionSegment.h"
#include "speech/diarization/DiarSpan.h"
#include "speech/gigaam/CTCTranscript.h"
#include "speech/gigaam/GigaAMMultilingualMode.h"
#include "speech/server/MLXAudioModelHandle.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace qm {

class LocalInferenceSerialLane;

// Everything the file entry of the transcription service reaches outside
// itself: the media preparer, the engines, the speech server and speaker
// detection. The running application uses the process-wide instances; tests
// put in deterministic fakes. Every call blocks and runs on the calling
// worker thread; each one that waits takes the job's stop token.
class FileTranscriptionEngines {
public:
    using Progress = std::function<void(const QString&)>;
    // A GigaAM instance: a multilingual mode, or none for the Russian v3 model.
    using GigaAMChoice = std::optional<GigaAMMultilingualMode>;

    struct SystemTranscription {
        QString text;
        std::vector<TranscriptionSegment> segments;
        QString localeIdentifier;
        // False when the engine cannot have understood the recording in the
        // locale's language: its words are guesses.
        bool understood = true;
        // True when it cannot tell: the words are saved, marked as doubtful.
        bool doubtful = false;
    };

    struct StreamingTranscription {
        QString text;
        std::optional<QString> language;
        double seconds = 0; // the recording's length
    };

    virtual ~FileTranscriptionEngines() = default;

    virtual quint64 physicalMemoryBytes() const = 0;

    // Media made readable for the engines. Throws CancellationError or the
    // preparer's error.
    virtual PreparedMediaInput prepareMedia(const QString& mediaPath, std::stop_token token,
                                            const Progress& progress) = 0;

    // The system speech engine. Throws its errors or CancellationError.
    virtual SystemTranscription systemTranscribe(const QString& audioPath, const std::optional<QString>& language,
                                                 const Progress& progress, std::stop_token token) = 0;

    // 16 kHz mono samples of a file; throws when it cannot be read.
    virtual std::vector<float> loadSamples(const QString& audioPath) = 0;

    // The streaming engine over a whole file, read a chunk at a time; none
    // when it gave nothing. Throws AudioSampleLoaderError when the file cannot
    // be read, CancellationError, or its failure.
    virtual std::optional<StreamingTranscription> streamingTranscribe(const QString& audioPath,
                                                                      const std::optional<QString>& language,
                                                                      bool allowsDownload, const Progress& progress,
                                                                      std::stop_token token) = 0;

    // Whether the GigaAM instance's model is installed; loads nothing.
    virtual bool gigaAMInstalled(GigaAMChoice choice) = 0;
    // The instance's serial lane, taken around every recognition.
    virtual LocalInferenceSerialLane& gigaAMLane(GigaAMChoice choice) = 0;
    // Text and word times, or none when the instance produced nothing.
    virtual std::optional<CTCTranscript> gigaAMTranscribe(GigaAMChoice choice, std::span<const float> samples,
                                                          bool allowsDownload, const Progress& progress,
                                                          std::stop_token token) = 0;
    // The same for a whole file, read a window at a time. Throws
    // AudioSampleLoaderError when the file cannot be read.
    virtual std::optional<CTCTranscript> gigaAMTranscribeFile(GigaAMChoice choice, const QString& audioPath,
                                                              bool allowsDownload, const Progress& progress,
                                                              std::stop_token token) = 0;

    // The speech server's ready recognition model, or none.
    virtual std::optional<MLXAudioModelHandle> readySpeechModel(std::stop_token token) = 0;
    // Uploads the file to the server under a use lease, given back (and its
    // release waited for) before it returns or throws. A server that could
    // not be reached is forgotten when it was an adopted one. Throws the
    // lease's, the client's or CancellationError.
    virtual QString serverTranscribe(const QString& audioPath, const QString& languageName,
                                     const MLXAudioModelHandle& model, std::stop_token token) = 0;

    // Speaker turns of a file (empty when none were found or detection
    // failed), and the text of the last detection failure.
    virtual std::vector<DiarSpan> diarize(const QString& audioPath, const QString& method, std::stop_token token) = 0;
    virtual std::optional<QString> diarizationError() const = 0;
};

} // namespace qm
