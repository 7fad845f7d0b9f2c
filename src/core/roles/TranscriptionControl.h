// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "core/roles/FeatureRole.h"
#include "core/types/LanguageChoice.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class LiveSpeechSession;

// The transcription service, as every area outside it reaches it: the
// start-up steps, the main window's jobs, the settings' model preparation and
// the system-audio capture. What it publishes (the model, its readiness, the
// notes, the latest transcript) is read from its `TranscriptionStatus`, not
// through this role.
class TranscriptionControl : public FeatureRole {
public:
    using NoteRelay = std::function<void(const QString&)>;

    // Prepares the selected speech model and calls `done` once it has ended
    // (successfully or not: failures stay inside the service), from any thread.
    // Downloads nothing: installing a model is the user's choice.
    virtual void prepareSpeechModel(std::function<void()> done) = 0;

    // Makes the Whisper-family model `modelName` ready, one preparation at a
    // time: joins a running one for the same model, waits out one for another
    // model, or returns at once when the model is ready. `asUserChoice` makes
    // it the selected model; `allowDownload` lets it fetch what is missing;
    // `noteRelay` hears the engine's notes while it runs. Never fails: the
    // outcome is in the transcription status. Blocking: call it from a worker
    // thread.
    virtual void loadModel(const QString& modelName, bool asUserChoice, bool allowDownload, NoteRelay noteRelay = {},
                           std::stop_token token = {}) = 0;

    // Transcribes one local audio or video file into the library under the
    // file's name, and publishes the saved transcript as the latest one; true
    // when a transcript was saved. Never throws. Blocking: call it from a
    // worker thread.
    virtual bool transcribeMedia(const QString& mediaPath, std::stop_token token) = 0;
    // Fetches the media behind a web link and transcribes it the same way, as
    // a run of its own; true when it succeeded. Blocking.
    virtual bool transcribeLink(const QString& link, std::stop_token token) = 0;
    // Writes the latest result as subtitles (SRT) beside the media file it came
    // from, never over an existing file. Blocking.
    virtual void exportSRT(const QString& mediaPath) = 0;

    // Transcribes 16 kHz mono float samples. Runs on a worker thread and may
    // take long. `sourceName` names the result in the library, where it is
    // saved when `saveToHistory` is true; absent `language` means the language
    // setting; `quiet` keeps no job and posts no start or silence note;
    // `interactive` marks live audio (the live workload, and the streaming
    // engine where the settings allow it). Returns the transcript, empty when
    // the audio holds no speech or nothing could be used; throws
    // `CancellationError` once `stop` is requested, or another exception whose
    // message tells the failure.
    virtual QString transcribe(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                               std::optional<LanguageChoice> language, bool quiet, bool interactive,
                               std::stop_token stop) = 0;
    // The same for one chunk of the live session `session`, whose chunks the
    // caller hands over one after another: an engine hears it after the
    // session's earlier chunks (what it learnt of their audio, and the
    // session's prompt where it takes one). A service without live sessions
    // hears it as a recording of its own.
    virtual QString transcribeInSession(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                                        std::optional<LanguageChoice> language, bool quiet, bool interactive,
                                        std::stop_token stop, std::shared_ptr<LiveSpeechSession> session)
    {
        (void)session;
        return transcribe(std::move(samples), sourceName, saveToHistory, language, quiet, interactive,
                          std::move(stop));
    }

    // Sets the service's own progress note, which tells how a transcription
    // ended. Main thread.
    virtual void setProgressNote(const QString& note) = 0;
    // The same for a note that tells of a failure the caller met, with the
    // cause its error carried or its words named, kept with the note so the
    // surfaces name it. A service that keeps no cause sets the note alone.
    virtual void setFailureNote(const QString& note, std::optional<FailureCause> cause)
    {
        (void)cause;
        setProgressNote(note);
    }

    // The part of the published state the assistant's tools read, as it is
    // now (not the main thread's copy, which may lag a job that just ended).
    struct ToolState {
        QString progressNote;
        bool lastJobFailed = false;
        QString latestTranscript;
        QString lastSourceName;
        bool cancelRequested = false;
        bool isBusy = false;
    };
    // Any thread.
    virtual ToolState toolState() const { return {}; }
    // Clears or sets the flag that the last job failed. Any thread.
    virtual void setLastJobFailed(bool failed) { (void)failed; }
    // Stops every running job (the status line says "Cancelling…"). Any thread.
    virtual void cancel() {}
    // Ends the link downloads that run (their helper process is terminated)
    // and cancels their jobs. Any thread.
    virtual void cancelRemoteTranscription() {}
};

} // namespace qm
