// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "speech/dubbing/DubbingCue.h"
#include "speech/dubbing/DubbingProcessBox.h"
#include "speech/dubbing/DubbingSidecar.h"
#include "speech/dubbing/DubbingTranscriptionSettings.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {

class DubbingMediaPreparation;
class DubbingTranscription;
class LocalResourceCoordinator;
class ProductHealthControl;
class SubtitleBatchTranslation;
class UserDefaults;

// The one dubbing controller: a media file turned into per-speaker voice tracks
// in another language, in two stages with the user's review between them.
// Prepare transcribes with speakers, cuts cues, translates them locally and
// lets the helper fit them and cut reference voices; render has the helper
// speak every line and assemble the tracks. Lives on the main thread; each
// stage runs on a worker thread of its own and hands every change back to the
// main thread, where `changed` follows it and `operationFinished` ends it.
class DubbingService : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY changed)
    Q_PROPERTY(QString resultDir READ resultDirText NOTIFY changed)

public:
    enum class Phase { idle, preparing, review, rendering, done };
    Q_ENUM(Phase)
    using Cue = DubbingCue;

    struct Dependencies {
        // Roles of the areas above speech, read when a stage starts, so the
        // implementations wired after speech are the ones used.
        std::function<std::shared_ptr<DubbingTranscription>()> transcription;
        std::function<std::shared_ptr<DubbingMediaPreparation>()> media;
        std::function<std::shared_ptr<SubtitleBatchTranslation>()> translation;
        std::function<std::shared_ptr<ProductHealthControl>()> productHealth;
        std::shared_ptr<LocalResourceCoordinator> coordinator;
        UserDefaults* defaults = nullptr;
        // The helper; empty: the one beside the executable.
        QString helper;
        // Where projects live; empty: DubbingProject::engineDirectory.
        std::function<QString()> engineDirectory;
        // Moves one path to the Trash; empty: the freedesktop Trash.
        std::function<QString(const QString&)> trash;
        // The installed neural voice the helper may speak with, looked up on
        // the render's worker when it starts (it may hash the pack); empty or
        // none: the system voice speaks.
        std::function<std::optional<DubbingVoicePack>()> neuralVoice;
    };

    explicit DubbingService(Dependencies dependencies, QObject* parent = nullptr);
    ~DubbingService() override;

    // The instance the speech area's composition root made.
    static DubbingService& shared();
    static void setShared(DubbingService* service);
    // Whether the composition root has made the shared instance.
    static bool hasShared();

    Phase phase() const { return m_phase; }
    double progress() const { return m_progress; }
    QString note() const { return m_note; }
    const std::vector<Cue>& cues() const { return m_cues; }
    std::optional<QString> resultDir() const { return m_resultDir; }
    // The notice of the last failure or warning, as the sheet shows it, and
    // the cause of that failure when it is known.
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<FailureCause> lastErrorCause() const { return m_lastErrorCause; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    QString resultDirText() const { return m_resultDir.value_or(QString()); }
    std::optional<QString> project() const { return m_project; }
    bool isBusy() const { return m_phase == Phase::preparing || m_phase == Phase::rendering; }
    // The distinct speaker labels of the cues, in order of first appearance.
    QStringList speakers() const;
    bool isSidecarInstalled() const;
    // Whether the built-in language model that translates the cues is on this
    // computer: without it a prepare between two languages fails.
    bool isTranslatorReady() const;
    QString helperPath() const;
    QString engineDirectory() const;
    DubbingProcessBox& processBox() { return m_processBox; }

    // Stage one; ignored unless idle or done. Ends with `operationFinished`.
    void prepare(const QString& media, const QString& sourceLanguage, const QString& targetLanguage,
                 int speakerCount);
    // Stage two; ignored unless in review with a project.
    void render();
    // Stops the running stage: its task, and the helper through the process
    // box. The stage then returns quietly to idle (prepare) or review (render).
    void cancel();
    // The user's edit of a line's translation in review.
    void setCueText(int idx, const QString& text);
    void markForRegeneration(const std::vector<int>& indices);
    void renameSpeaker(const QString& oldLabel, const QString& newName);
    // Back to an empty screen; while a stage runs it is stopped first and the
    // screen empties when the stage has ended, so no late result of it comes back.
    void reset();
    bool deleteResult();

    // One progress line of the helper, on the main thread.
    void applyProgressPayload(const QJsonObject& payload);
    // Blocks until the stage's worker has ended (tests, shutdown).
    void waitForWorker();

signals:
    void changed();
    void operationFinished();

private:
    struct PrepareRun;

    void post(std::function<void(DubbingService&)> change);
    void setNote(const QString& key);
    void recordFailure(const CausedFailure& failure);
    void recordWarning(const CausedFailure& warning);
    // The notice of `failure`, and its cause beside it.
    void showFailure(const CausedFailure& failure);
    void clearLastError();
    void finishStage();
    void runPrepare(const PrepareRun& run, std::stop_token token);
    bool prepareFromTranscript(const PrepareRun& run, const QString& audio, std::stop_token token);
    void runRender(std::vector<Cue> cues, QString project, QString source, QString target, std::stop_token token);
    void runSidecar(DubbingSidecar::Stage stage, const QString& project, const QString& source,
                    const QString& target, const std::optional<QString>& audio, std::stop_token token,
                    const std::optional<DubbingVoicePack>& voicePack = std::nullopt);
    std::vector<Cue> translateCues(std::vector<Cue> cues, const QString& source, const QString& target,
                                   std::stop_token token);
    void startWorker(std::function<void(std::stop_token)> work);

    Dependencies m_deps;
    Phase m_phase = Phase::idle;
    double m_progress = 0;
    // A reset asked for while a stage ran, done when the stage ends.
    bool m_resetWhenStopped = false;
    QString m_note;
    std::vector<Cue> m_cues;
    std::optional<QString> m_resultDir;
    std::optional<QString> m_lastError;
    std::optional<FailureCause> m_lastErrorCause;
    std::optional<QString> m_project;
    std::optional<QString> m_lastAudio;
    int m_lastSpeakerCount = 2;
    QString m_lastSrc = QStringLiteral("ru");
    QString m_lastDst = QStringLiteral("en");
    DubbingProcessBox m_processBox;
    std::jthread m_worker;
};

} // namespace qm
