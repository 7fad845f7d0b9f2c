// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "platform/SystemAudioSource.h"
#include "services/capture/RunningAppEntry.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class TranscriptionControl;
class SystemAudioRecorder;

// Recording what the computer or one program plays, then transcribing it, as
// one button: starts and stops its recorder, shows a one-line note and a live
// level, keeps the ids of the sound server's clients (so views can tell whether
// a meeting program runs) and hands a finished recording to the transcriber,
// which saves the transcript in the library.
//
// A recording is capped at two hours: there it stops and is transcribed.
// Main thread only. Operations that wait (start, stop, transcription) take a
// `finished` callback, run on the main thread when they are over.
class SystemAudioCaptureController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(bool noteIsFailure READ noteIsFailure NOTIFY noteChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY currentLabelChanged)
    Q_PROPERTY(QStringList runningBundleIDs READ runningBundleIDList NOTIFY runningBundleIDsChanged)

public:
    static constexpr std::size_t captureSampleCap = std::size_t(2) * 3600 * 16'000; // about 460 MB
    // Half a second or less is too short to transcribe.
    static constexpr std::size_t minimumSamples = 8'001;
    static constexpr int levelIntervalMilliseconds = 50;
    // The label of a whole-system capture; a name, not looked up.
    static QString allSystemAudioLabel() { return QStringLiteral("All system audio"); }

    using Finished = std::function<void()>;

    // The one controller of the application, over the sound server; made on
    // first use and kept until the process ends.
    static SystemAudioCaptureController& shared();

    explicit SystemAudioCaptureController(std::shared_ptr<SystemAudioSource> source,
                                          std::size_t sampleCap = captureSampleCap, QObject* parent = nullptr);
    ~SystemAudioCaptureController() override;

    // The transcription service, not owned; null until start-up hands it over.
    void setTranscriber(TranscriptionControl* transcriber) { m_transcriber = transcriber; }
    TranscriptionControl* transcriber() const { return m_transcriber; }

    // While a capture runs: stops and transcribes it, whatever is passed.
    // Otherwise starts capturing the programs `appIDs` under `label`. A toggle
    // that comes while a start or a stop is still under way is ignored.
    void toggle(const QStringList& appIDs, const QString& label, Finished finished = {});
    // The same for the whole system, under "All system audio".
    void toggleAllSystemAudio(Finished finished = {});
    // While a capture runs: stops it and throws the audio away.
    void discard(Finished finished = {});

    // Empties the note, as the user's dismissal of it does.
    void clearNote() { setNote({}, false); }

    bool isAnyRunning(const QStringList& appIDs) const;
    // The programs that play sound now, by name in the interface's collation.
    QList<RunningAppEntry> runningApps() const;
    // Reads the ids of the sound server's clients anew.
    void refreshRunning();

    bool isRecording() const { return m_isRecording; }
    QString note() const { return m_note; }
    bool noteIsFailure() const { return m_noteIsFailure; }
    float level() const { return m_level; }
    QString currentLabel() const { return m_currentLabel; }
    QSet<QString> runningBundleIDs() const { return m_runningBundleIDs; }
    QStringList runningBundleIDList() const;

signals:
    void isRecordingChanged();
    void noteChanged();
    void levelChanged();
    void currentLabelChanged();
    void runningBundleIDsChanged();

private:
    // What a recording's transcription ended with: the text, or how it failed.
    struct Transcription {
        std::optional<QString> text;
        bool cancelled = false;
        QString failure;
    };

    void toggleCapture(const std::optional<QStringList>& appIDs, const QString& label, Finished finished);
    void start(const std::optional<QStringList>& appIDs, const QString& label, Finished finished);
    void finishStart(std::exception_ptr failure, const Finished& finished);
    void stopAndTranscribe(bool reachedCap, Finished finished);
    void transcribe(std::vector<float> samples, bool reachedCap, Finished finished);
    void finishTranscription(const QString& label, bool reachedCap, std::optional<QString> text,
                             bool cancelled, const QString& failure);
    void recorderStoppedByItself();
    void endLevelObservation();

    QString ruledNote(const QString& english, const QString& label = {}, const QString& fallback = {}) const;
    void setNote(const QString& note, bool failure);
    void setRecording(bool recording);
    void setLevel(float level);

    std::shared_ptr<SystemAudioSource> m_source;
    SystemAudioRecorder* m_recorder;
    TranscriptionControl* m_transcriber = nullptr;
    QTimer m_levelTimer{this}; // a child, so a test can see whether it runs
    bool m_pending = false; // a start or a stop is under way
    bool m_isRecording = false;
    QString m_note;
    bool m_noteIsFailure = false;
    float m_level = 0;
    QString m_currentLabel;
    QSet<QString> m_runningBundleIDs;
    // Last: its drain stops the recordings' transcriptions and waits for them
    // before the rest goes. Two threads: a new recording's transcription need
    // not wait for a long one still running.
    WorkPool m_transcriptions{2};
};

} // namespace qm
