// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/LiveCaptionsController.h"

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LanguageChoice.h"
#include "core/types/LiveSpeechSession.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "services/capture/CapturedFailure.h"
#include "services/listen/CaptionStreaming.h"
#include "services/listen/ChunkRecognition.h"
#include "services/listen/ListenMicrophone.h"

#include <QPointer>

#include <cstdint>

namespace qm {

namespace {

// Runs live captions as a chain of callbacks on the main thread, with transcription of chunks
// handed to a worker queue. A run first asks the streaming engine for models and a session; if
// either is refused, or there is no engine, it falls back to chunks cut from the microphone. In
// streaming, a timer drains the recorder into the session and partial texts come back under its
// token. In chunk mode, a timer swaps recorders and a pump transcribes waiting chunks one after
// another. Both paths end in the same caption state, and a run number checked on return discards
// results of a run that has stopped.
const QString preparingText = QStringLiteral("Preparing captions…");

// Line breaks survive, unlike with QString::trimmed(). For "\t hi ", begin stops at 2 and end at
// 4, giving "hi"; for a text of blanks alone, begin meets end and the result is empty.
QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// m_chord takes the hotkey out of m_deps, which works because m_deps is declared, and so
// initialised, before it. The timers only get their intervals here; a run starts the one it needs.
LiveCaptionsController::LiveCaptionsController(Dependencies dependencies, QObject* parent)
    : m_deps(std::move(dependencies)), m_chord(std::move(m_deps.hotkey)), m_worker(std::make_shared<SerialWorkQueue>())
{
    setParent(parent);
    m_chunkTimer.setInterval(chunkMilliseconds);
    m_streamTimer.setInterval(feedMilliseconds);
    connect(&m_chunkTimer, &QTimer::timeout, this, &LiveCaptionsController::chunkTick);
    connect(&m_streamTimer, &QTimer::timeout, this, &LiveCaptionsController::feedStream);
}

// Asks the chunk being transcribed to stop. Its result may still reach the main thread, where the
// QPointer it carries is null by then.
LiveCaptionsController::~LiveCaptionsController()
{
    m_pumpStop.request_stop();
}

void LiveCaptionsController::attach()
{
    m_transcription = m_deps.transcription;
}

bool LiveCaptionsController::registerHotkey()
{
    QPointer<LiveCaptionsController> self(this);
    return m_chord.bind(SettingsKeys::captionsHotkeyKey.read(*m_deps.defaults), SettingsKeys::captionsHotkeyMods.read(*m_deps.defaults),
                        [self] {
                            if (self)
                                self->toggle();
                        });
}

void LiveCaptionsController::toggle()
{
    if (m_isRunning)
        stopCaptions();
    else
        startCaptions();
}

std::optional<QString> LiveCaptionsController::languageHint(const QString& choice)
{
    const std::optional<LanguageChoice> language = languageChoiceFromRaw(choice);
    // An unknown stored value is treated like the automatic choice: no hint is passed.
    if (!language || *language == LanguageChoice::auto_)
        return std::nullopt;
    if (*language == LanguageChoice::ru)
        return QStringLiteral("ru-RU");
    return rawValue(*language);
}

void LiveCaptionsController::startCaptions()
{
    if (m_isRunning)
        return;
    // Callbacks of this run carry this number, so those left over from an earlier run fail
    // isCurrent even though m_isRunning is true again.
    const int revision = ++m_revision;
    m_isRunning = true;
    m_microphoneFailure.reset();
    m_chunkSeq = 0;
    // Chunks are numbered from 1, since the counter is incremented before use, so the first result
    // is above -1 and is applied.
    m_lastAppliedSeq = -1;
    m_pendingChunks.clear();
    m_chunkSession.reset();
    if (m_deps.showWindow)
        m_deps.showWindow(true);
    emit changed();
    beginCaptioning(revision);
}

void LiveCaptionsController::beginCaptioning(int revision)
{
    if (!isCurrent(revision))
        return;
    setLocalizedCaption([] { return localized(preparingText); });
    if (!m_deps.streaming) {
        setCaption(QString());
        startChunkMode(revision);
        return;
    }
    QPointer<LiveCaptionsController> self(this);
    m_deps.streaming->loadModels(
        [self, revision](const QString& progress) {
            if (!self || !self->isCurrent(revision))
                return;
            // Progress that contains technical detail is replaced by the plain preparing text
            // unless the user has chosen to see model names.
            const bool hide =
                !SettingsKeys::showModelNames.read(*self->m_deps.defaults) && containsTechnicalDetail(progress);
            // The untranslated text is captured and translated at each read of the caption.
            self->setLocalizedCaption([text = hide ? preparingText : progress] { return localized(text); });
        },
        [self, revision](bool hasModels) {
            if (!self || !self->isCurrent(revision))
                return;
            if (hasModels) {
                self->startStreaming(revision);
                return;
            }
            self->setCaption(QString());
            self->startChunkMode(revision);
        });
}

void LiveCaptionsController::startStreaming(int revision)
{
    if (!isCurrent(revision))
        return;
    QPointer<LiveCaptionsController> self(this);
    m_deps.streaming->beginSession(
        languageHint(SettingsKeys::languageRaw.read(*m_deps.defaults)),
        [self, revision](const NemotronSessionToken& token, const QString& text) {
            if (self)
                self->applyStreamingText(revision, token, text);
        },
        [self, revision](std::optional<NemotronSessionToken> token) {
            if (self)
                self->streamingBegan(revision, token);
        });
}

// The session may arrive after the run has stopped. stopCaptions had no token to finish then, so
// the session is finished here; otherwise it would stay open.
void LiveCaptionsController::streamingBegan(int revision, std::optional<NemotronSessionToken> token)
{
    if (!isCurrent(revision)) {
        if (token)
            m_deps.streaming->finishSession(*token, [] {});
        return;
    }
    if (!token) {
        setCaption(QString());
        startChunkMode(revision);
        return;
    }
    // The token is not yet in m_streamToken, so a failed microphone start must finish the session
    // directly.
    if (!startMicrophone(revision)) {
        m_deps.streaming->finishSession(*token, [] {});
        return;
    }
    // From here feedStream sends audio and applyStreamingText accepts texts; a partial text that
    // came earlier did not match the stored token and was dropped.
    m_streamToken = token;
    m_streamShowedWords = false;
    setCaption(QString());
    m_streamTimer.start();
}

void LiveCaptionsController::feedStream()
{
    if (!m_isRunning || !m_streamToken || !m_recorder)
        return;
    m_deps.streaming->feed(m_recorder->drainSamples(), *m_streamToken);
}

void LiveCaptionsController::applyStreamingText(int revision, const NemotronSessionToken& token, const QString& text)
{
    if (!isCurrent(revision) || m_streamToken != token)
        return;
    // Only the tail of the running text is shown: of 200 characters, the last 160. Trimming comes
    // after the cut, because the cut can land on a space.
    setCaption(trimmedSpacesAndTabs(text.right(captionCharacters)));
    if (!m_streamShowedWords && !m_currentCaption.isEmpty()) {
        m_streamShowedWords = true;
        // How many words came, never the words: the log is no transcript.
        QuillmarshLog::transcribe.debug(QStringLiteral("Live captions session gave %1 words")
                                            .arg(m_currentCaption.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()));
    }
}

void LiveCaptionsController::startChunkMode(int revision)
{
    if (!isCurrent(revision) || !startMicrophone(revision))
        return;
    m_chunkTimer.start();
}

// Replaces m_recorder only on success. A failure can be reported in two ways: during start(), when
// it is kept in m_micStartFailure and makes this return false, or after start() has returned, when
// it goes to microphoneFailedLater.
bool LiveCaptionsController::startMicrophone(int revision)
{
    if (!isCurrent(revision))
        return false;
    std::unique_ptr<ListenMicrophone> recorder = m_deps.makeMicrophone();
    // Used only to tell later which recorder failed; it is compared, not dereferenced.
    ListenMicrophone* raw = recorder.get();
    m_micStartFailure.reset();
    m_startingMic = true;
    QPointer<LiveCaptionsController> self(this);
    recorder->start(SettingsKeys::microphoneUID.read(*m_deps.defaults), [self, revision, raw](std::exception_ptr failure) {
        if (!self)
            return;
        if (self->m_startingMic)
            self->m_micStartFailure = capturedFailureOf(failure);
        else
            self->microphoneFailedLater(revision, raw, capturedFailureOf(failure));
    });
    m_startingMic = false;
    if (m_micStartFailure) {
        m_recorder.reset();
        QuillmarshLog::transcribe.error(QStringLiteral("Live captions microphone failed: ") + m_micStartFailure->message);
        reportMicrophoneFailure(*m_micStartFailure);
        return false;
    }
    m_recorder = std::move(recorder);
    return true;
}

// A capture that could not begin after its start returned ends the run's
// capture the same way as a start that failed at once.
void LiveCaptionsController::microphoneFailedLater(int revision, ListenMicrophone* recorder,
                                                   const CausedFailure& failure)
{
    // The revision alone is not enough: chunk mode replaces the recorder at each tick within one
    // run, and a late failure of a replaced recorder must not end the capture of the current one.
    if (!isCurrent(revision) || m_recorder.get() != recorder)
        return;
    QuillmarshLog::transcribe.error(QStringLiteral("Live captions microphone failed: ") + failure.message);
    m_recorder.reset();
    m_chunkTimer.stop();
    m_streamTimer.stop();
    if (m_streamToken)
        m_deps.streaming->finishSession(*std::exchange(m_streamToken, std::nullopt), [] {});
    // m_isRunning stays true, so the failure remains the caption and the next toggle stops the
    // run.
    reportMicrophoneFailure(failure);
}

void LiveCaptionsController::reportMicrophoneFailure(const CausedFailure& failure)
{
    m_microphoneFailure = failure;
    setLocalizedCaption([this] { return QStringLiteral("⚠️ ") + microphoneFailureMessage(); });
}

QString LiveCaptionsController::microphoneFailureMessage() const
{
    if (!m_microphoneFailure)
        return {};
    // The pattern is translated before the system's message is put in, so the lookup key stays
    // constant.
    QString formatted = localized(QStringLiteral("Microphone failed: %@"));
    formatted.replace(QStringLiteral("%@"), m_microphoneFailure->message);
    return userFacingErrorMessage(CausedFailure{formatted, m_microphoneFailure->cause},
                                  QStringLiteral("Microphone could not be started. Check microphone access and try again."),
                                  SettingsKeys::showModelNames.read(*m_deps.defaults));
}

std::optional<QString> LiveCaptionsController::lastError()
{
    if (!m_microphoneFailure)
        return std::nullopt;
    return microphoneFailureMessage();
}

void LiveCaptionsController::chunkTick()
{
    const int revision = m_revision;
    if (!isCurrent(revision) || !m_recorder)
        return;
    std::vector<float> samples = m_recorder->stop();
    m_recorder.reset();
    // The next recorder starts before the finished samples are examined, which keeps the gap in
    // listening short. If it cannot start, those samples are dropped and the failure stays as the
    // caption.
    if (!startMicrophone(revision)) {
        m_chunkTimer.stop();
        return;
    }
    // Exactly 16,000 samples are still too few; 16,001 go on.
    if (samples.size() <= minimumChunkSamples)
        return;
    // If chunks 3 and 4 wait when 5 arrives, 3 is erased. A chunk already being transcribed has
    // left this list and is not affected.
    m_pendingChunks.emplace_back(++m_chunkSeq, std::move(samples));
    // The caption follows the present: only the two newest chunks wait.
    while (m_pendingChunks.size() > maximumWaitingChunks)
        m_pendingChunks.erase(m_pendingChunks.begin());
    startChunkPump(revision);
}

// At most one pump runs at a time. While one does, a new chunk just waits, and the pump takes it
// when its current chunk is done.
void LiveCaptionsController::startChunkPump(int revision)
{
    if (!isCurrent(revision) || m_chunkPumpID)
        return;
    const QUuid pump = QUuid::createUuid();
    m_chunkPumpID = pump;
    // A stop request cannot be withdrawn, so each pump needs a new source; with the old one its
    // chunks could start already stopped.
    m_pumpStop = std::stop_source();
    pumpNext(revision, pump);
}

void LiveCaptionsController::pumpNext(int revision, QUuid pump)
{
    if (m_chunkPumpID != pump)
        return;
    if (!isCurrent(revision) || m_pendingChunks.empty() || !m_transcription) {
        if (!m_transcription)
            m_pendingChunks.clear(); // nothing can transcribe them
        // Without this, startChunkPump would take the pump for still running and later chunks
        // would wait forever.
        m_chunkPumpID.reset();
        return;
    }
    auto [sequence, samples] = std::move(m_pendingChunks.front());
    m_pendingChunks.erase(m_pendingChunks.begin());
    QPointer<LiveCaptionsController> self(this);
    const std::shared_ptr<TranscriptionControl> service = m_transcription;
    // sequence is copied by name: clang before 16 cannot capture a structured binding.
    m_worker->post([self, service, samples = std::move(samples), stop = m_pumpStop.get_token(), revision, pump,
                    sequence = sequence, session = chunkSession()]() mutable {
        // Captions are for the moment: nothing goes to the library.
        const ChunkRecognition heard = ChunkRecognition::run(
            *service, std::move(samples), QStringLiteral("Live Caption chunk"), std::nullopt, stop, session);
        postToMainThread([self, service, heard, revision, pump, sequence, session] {
            if (heard.failureNote)
                service->setProgressNote(*heard.failureNote);
            if (self)
                self->chunkTranscribed(revision, pump, sequence, heard.text, session);
        });
    });
}

std::shared_ptr<LiveSpeechSession> LiveCaptionsController::chunkSession()
{
    // The chunks carry no language of their own: the service hears them in
    // the one chosen, and text heard in another is no prompt for it.
    const QString language = SettingsKeys::languageRaw.read(*m_deps.defaults);
    // Changing the language in mid-run therefore takes effect at the next chunk, which starts
    // without the earlier text.
    if (!m_chunkSession || language != m_chunkSessionLanguage) {
        m_chunkSession = std::make_shared<LiveSpeechSession>();
        m_chunkSessionLanguage = language;
    }
    return m_chunkSession;
}

void LiveCaptionsController::chunkTranscribed(int revision, QUuid pump, int sequence, const QString& text,
                                              const std::shared_ptr<LiveSpeechSession>& session)
{
    if (m_chunkPumpID != pump)
        return;
    // A result older than the one last applied would move the caption back, so it is skipped.
    if (isCurrent(revision) && m_lastAppliedSeq < sequence) {
        m_lastAppliedSeq = sequence;
        const QString trimmed = text.trimmed();
        // How many words came, never the words: the log is no transcript.
        QuillmarshLog::transcribe.debug(QStringLiteral("Live captions chunk %1 gave %2 words")
                                            .arg(sequence)
                                            .arg(trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()));
        // A silent chunk leaves the previous caption standing. Heard text is added before pumpNext
        // posts the next chunk, so that chunk can follow on from it.
        if (!trimmed.isEmpty()) {
            setCaption(trimmed);
            session->addHeardText(trimmed);
        }
    }
    pumpNext(revision, pump);
}

void LiveCaptionsController::stopCaptions()
{
    // Advancing the revision first makes callbacks still under way stale before anything is taken
    // down.
    ++m_revision;
    m_isRunning = false;
    m_chunkTimer.stop();
    m_pumpStop.request_stop();
    // With the ID gone, the result of the chunk in progress is ignored in chunkTranscribed and its
    // pump does not continue.
    m_chunkPumpID.reset();
    m_pendingChunks.clear();
    m_chunkSession.reset();
    m_streamTimer.stop();
    if (m_recorder)
        m_recorder->stop();
    m_recorder.reset();
    // The token is cleared before the call, so no later step can finish the same session twice.
    if (m_streamToken)
        m_deps.streaming->finishSession(*std::exchange(m_streamToken, std::nullopt), [] {});
    if (m_transcription)
        ChunkRecognition::endSession(*m_transcription);
    if (m_deps.showWindow)
        m_deps.showWindow(false);
    emit changed();
}

void LiveCaptionsController::setCaption(const QString& caption)
{
    // currentCaption prefers this function when it is set, so a notice left here would hide the
    // recognised words.
    m_captionText = nullptr;
    m_currentCaption = caption;
    emit changed();
}

void LiveCaptionsController::setLocalizedCaption(std::function<QString()> text)
{
    m_captionText = std::move(text);
    m_currentCaption.clear();
    emit changed();
}

} // namespace qm
