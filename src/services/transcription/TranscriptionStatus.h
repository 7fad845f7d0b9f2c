// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "services/transcription/TranscriptionState.h"

#include <QObject>

#include <memory>
#include <mutex>

namespace qm {

// What the system tells about transcription: the current state behind one
// lock, and the main thread's copy that views read and that follows every
// change in the order it was made. Any thread may change the state; the copy
// and `stateChanged` belong to the main thread.
class TranscriptionStatus final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool cancelRequested READ cancelRequested NOTIFY stateChanged)
    Q_PROPERTY(bool whisperReady READ whisperReady NOTIFY stateChanged)
    Q_PROPERTY(bool isLoadingModel READ isLoadingModel NOTIFY stateChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY stateChanged)
    Q_PROPERTY(bool isRemoteDownloading READ isRemoteDownloading NOTIFY stateChanged)
    Q_PROPERTY(QString progressNote READ progressNote NOTIFY stateChanged)
    Q_PROPERTY(QString engineNote READ engineNote NOTIFY stateChanged)
    Q_PROPERTY(bool lastJobFailed READ lastJobFailed NOTIFY stateChanged)
    Q_PROPERTY(bool lastJobFoundNoSpeech READ lastJobFoundNoSpeech NOTIFY stateChanged)
    Q_PROPERTY(QString latestTranscript READ latestTranscript NOTIFY stateChanged)
    Q_PROPERTY(QString detectedLanguage READ detectedLanguage NOTIFY stateChanged)
    Q_PROPERTY(QString currentModel READ currentModel NOTIFY stateChanged)
    Q_PROPERTY(QStringList availableModels READ availableModels NOTIFY stateChanged)
    Q_PROPERTY(QString lastSourceName READ lastSourceName NOTIFY stateChanged)

public:
    explicit TranscriptionStatus(TranscriptionState initial, QObject* parent = nullptr);
    ~TranscriptionStatus() override;

    // The current state; any thread.
    TranscriptionState state() const;
    // The main thread's copy, which follows `state()` in order.
    const TranscriptionState& published() const { return m_published; }
    bool cancelRequested() const { return m_published.cancelRequested; }
    bool whisperReady() const { return m_published.whisperReady; }
    bool isLoadingModel() const { return m_published.isLoadingModel; }
    bool isBusy() const { return m_published.isBusy; }
    bool isRemoteDownloading() const { return m_published.isRemoteDownloading; }
    QString progressNote() const { return m_published.progressNote; }
    QString engineNote() const { return m_published.engineNote; }
    // The engine note as a failure, with the cause the preparation carried.
    CausedFailure engineNoteFailure() const { return {m_published.engineNote, m_published.engineNoteCause}; }
    bool lastJobFailed() const { return m_published.lastJobFailed; }
    bool lastJobFoundNoSpeech() const { return m_published.lastJobFoundNoSpeech; }
    QString latestTranscript() const { return m_published.latestTranscript; }
    QString detectedLanguage() const { return m_published.detectedLanguage.value_or(QString()); }
    QString currentModel() const { return m_published.currentModel; }
    QStringList availableModels() const { return m_published.availableModels; }
    QString lastSourceName() const { return m_published.lastSourceName; }
    // The cause of the failure the progress note tells of: the one the run
    // carried while the note is still the run's (`TranscriptionState::progressNoteCause`).
    std::optional<FailureCause> progressNoteCause() const;
    // Whether the failure shown is a link download's (`TranscriptionState::linkFailureNote`).
    bool showsLinkFailure() const
    {
        return m_published.lastJobFailed && !m_published.progressNote.isEmpty()
               && m_published.progressNote == m_published.linkFailureNote;
    }

    // Changes the state under the lock and hands the result to the main
    // thread. Any thread.
    template <typename Mutate>
    void change(Mutate&& mutate)
    {
        std::lock_guard lock(m_mutex);
        mutate(m_state);
        publishLocked();
    }

    // The status line: its text, and whether it tells of a failure (the
    // window's verdict on a run of several files, or a problem it reports
    // there itself, such as a refused link). Any thread.
    void setProgressNote(const QString& note);
    // The status line tells of a failure of `cause` (when known): the cause
    // stays with the note, so the surfaces name it while the note is shown.
    void setFailureNote(const QString& note, std::optional<FailureCause> cause);
    void setLastJobFailed(bool failed);
    // A hold that lets late progress notes find the status gone.
    std::weak_ptr<TranscriptionStatus> weak() const { return m_self; }

signals:
    void stateChanged();

private:
    void publishLocked();

    mutable std::mutex m_mutex;
    TranscriptionState m_state;
    TranscriptionState m_published;
    std::shared_ptr<TranscriptionStatus> m_self; // non-owning, so a late hand-over finds the status gone
};

} // namespace qm
