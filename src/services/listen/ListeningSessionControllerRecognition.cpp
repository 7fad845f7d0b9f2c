// SPDX-License-Identifier: GPL-3.0-or-later
// The recognition of Listen mode's chunks: handing one to the recogniser,
// telling whether it waits behind other work, and appending its text.
#include "services/listen/ListeningSessionController.h"

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "core/QuillmarshLog.h"
#include "core/roles/TranscriptionControl.h"
#include "services/listen/ChunkRecognition.h"

#include <QPointer>

#include <utility>

namespace qm {

void ListeningSessionController::transcribeChunk(std::vector<float> samples, QUuid epoch, Done done)
{
    if (epoch != m_transcriptEpoch)
        return done();
    const QDateTime startedAt = m_deps.clock();
    const LanguageChoice language =
        m_pinnedLanguage ? languageChoiceFromRaw(*m_pinnedLanguage).value_or(LanguageChoice::auto_) : LanguageChoice::auto_;
    const auto count = static_cast<qsizetype>(samples.size());
    if (!m_deps.chunkTranscriber && !m_transcription)
        return done();
    QPointer<ListeningSessionController> self(this);
    recognitionBegan();
    done = [self, done = std::move(done)] {
        if (self)
            self->recognitionEnded();
        done();
    };
    if (m_deps.chunkTranscriber) {
        m_deps.chunkTranscriber(std::move(samples), language,
                                [self, count, epoch, startedAt, done](QString text, std::optional<QString> detected) {
                                    if (self)
                                        self->appendChunk(text, detected, count, epoch, startedAt);
                                    done();
                                });
        return;
    }
    recogniseWithService(std::move(samples), language, epoch, startedAt, std::move(done));
}

void ListeningSessionController::recognitionBegan()
{
    if (m_chunksInRecognition++ == 0)
        m_waitWatch.start();
}

void ListeningSessionController::recognitionEnded()
{
    if (--m_chunksInRecognition > 0)
        return;
    m_waitWatch.stop();
    if (std::exchange(m_waitingForOtherWork, false))
        publish();
}

// A chunk behind a long translation or a file says so on the panel, rather
// than leaving the transcript silent for minutes.
void ListeningSessionController::checkWaiting()
{
    const bool waiting = m_chunksInRecognition > 0 && m_deps.liveSpeechWaitsForOtherWork();
    if (std::exchange(m_waitingForOtherWork, waiting) != waiting)
        publish();
}

void ListeningSessionController::recogniseWithService(std::vector<float> samples, LanguageChoice language, QUuid epoch,
                                                      QDateTime startedAt, Done done)
{
    QPointer<ListeningSessionController> self(this);
    const std::shared_ptr<TranscriptionControl> service = m_transcription;
    const auto count = static_cast<qsizetype>(samples.size());
    // The chunk holds its session: the last one of a stopped session is still
    // heard as its next.
    m_worker->post([self, service, samples = std::move(samples), language, epoch, startedAt, done, count,
                    session = m_liveSession]() mutable {
        // Listen mode keeps its chunks in memory: nothing goes to the library.
        const ChunkRecognition heard = ChunkRecognition::run(*service, std::move(samples), QStringLiteral("Listen Mode"),
                                                             language, {}, std::move(session));
        postToMainThread([self, service, heard, epoch, startedAt, done, count] {
            heard.publishFailure(*service);
            if (self && !heard.failureNote)
                self->appendChunk(heard.text, self->m_deps.detectedLanguage(), count, epoch, startedAt);
            done();
        });
    });
}

void ListeningSessionController::appendChunk(const QString& text, const std::optional<QString>& detected,
                                             qsizetype sampleCount, QUuid epoch, const QDateTime& startedAt)
{
    if (epoch != m_transcriptEpoch)
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    if (!m_pinnedLanguage && detected == QStringLiteral("ru"))
        m_pinnedLanguage = QStringLiteral("ru");
    const double duration = double(sampleCount) / double(samplesPerSecond);
    m_chunks.append({QUuid::createUuid(), startedAt, trimmed, duration});
    const QDateTime now = m_deps.clock();
    m_lastTranscriptionAt = now;
    ++m_totalChunksTranscribed;
    m_totalSecondsCaptured += duration;
    m_lastChunkLatencySec = double(startedAt.msecsTo(now)) / 1000.0;
    // How many words came and how long they took, never the words: the log is
    // no transcript. Scripted walks time the first text by it.
    QuillmarshLog::listen.debug(QStringLiteral("Listen chunk %1 gave %2 words (%3 s of audio, recognised in %4 s)")
                                    .arg(m_totalChunksTranscribed)
                                    .arg(trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size())
                                    .arg(duration, 0, 'f', 1)
                                    .arg(m_lastChunkLatencySec, 0, 'f', 1));
    if (m_deps.readingPosition)
        m_deps.readingPosition(transcriptText());
    publish();
}

} // namespace qm
