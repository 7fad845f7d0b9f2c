// SPDX-License-Identifier: GPL-3.0-or-later
#include "DubbingServiceFixture.h"

#include "core/FailureCause.h"
#include "core/Localization.h"
#include "speech/dubbing/DubbingProject.h"
#include "support/FailureCauseCases.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace qm::test {
namespace {

using DubbingPipeline = DubbingServiceFixture;

// Taken by reference because a QTemporaryDir cannot be copied.
QString projectOf(const QTemporaryDir& engine)
{
    return engine.path() + QStringLiteral("/projects/My_Talk");
}

TEST_F(DubbingPipeline, PrepareReachesReviewWithTheHelpersRefittedSheet)
{
    setUserSettings();
    // The helper widens every slot, as its prepare stage does, and reports a
    // line split across two writes.
    DubbingService& svc = service(helper(
        "printf '{\"step\":\"t'; sleep 0.2; printf 'ts\",\"k\":3,\"n\":10}\\n'\n"
        "sed 's/\"slot\":[0-9.]*/\"slot\":9/g' \"$1/cues.json\" > \"$1/cues.new\" && mv \"$1/cues.new\" \"$1/cues.json\"\n"
        "echo note >&2\n"));
    bool overridden = false;
    // The changed settings can be seen only while the transcription runs, because they are put
    // back before the operation ends. The callback therefore notes them at that moment, including
    // the speaker count of 3 passed to prepare.
    transcription->onTranscribe = [&] {
        const UserDefaults& defaults = UserDefaults::standard();
        overridden = SettingsKeys::transcriptionEngineRaw.read(defaults) == QStringLiteral("whisper")
                     && SettingsKeys::enableDiarization.read(defaults)
                     && SettingsKeys::diarSpeakerCount.read(defaults) == 3;
    };
    // The target language has capitals and a trailing space on purpose: the checks below follow it
    // to the helper and to the translator.
    runToEnd([&] { svc.prepare(media, QStringLiteral("es"), QStringLiteral("EN "), 3); });

    EXPECT_TRUE(overridden);
    expectUserSettings();
    EXPECT_EQ(svc.phase(), DubbingService::Phase::review);
    EXPECT_FALSE(svc.lastError().has_value()) << svc.lastErrorText().toStdString();
    EXPECT_DOUBLE_EQ(svc.progress(), 0.5);
    ASSERT_EQ(svc.cues().size(), 2u);
    EXPECT_EQ(svc.cues()[0].text_src, QStringLiteral("hola amigo"));
    EXPECT_EQ(svc.cues()[0].text, QStringLiteral("[en] hola amigo"));
    // The value 9 exists only in the file the helper rewrote, so it proves that the sheet is read
    // again after the helper ends.
    EXPECT_DOUBLE_EQ(svc.cues()[1].slot, 9.0);
    EXPECT_EQ(svc.speakers(), (QStringList{QStringLiteral("Speaker 0"), QStringLiteral("Speaker 1")}));
    EXPECT_EQ(svc.project(), std::optional<QString>(projectOf(engine)));
    // The helper gets the target language exactly as it was given. Its own translation is off,
    // because the cues have already been translated by then.
    EXPECT_EQ(recordedArguments(),
              (QStringList{scripts.path(QStringLiteral("quillmarsh-dub")), projectOf(engine), QStringLiteral("--stage"),
                           QStringLiteral("prepare"), QStringLiteral("--src-lang"), QStringLiteral("es"),
                           QStringLiteral("--dst-lang"), QStringLiteral("EN "), QStringLiteral("--translate"),
                           QStringLiteral("off"), QStringLiteral("--audio"), media}));
    EXPECT_FALSE(workerHeld());
    // The translator, unlike the helper, gets the trimmed lower-case code.
    EXPECT_TRUE(translation->calls().contains(QStringLiteral("subtitleTranslation.translate es>en")));
    QFile log(projectOf(engine) + QStringLiteral("/sidecar.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Just the error stream reaches the log; the progress line from standard output is not in it.
    EXPECT_EQ(log.readAll(), QByteArray("note\n"));
}

TEST_F(DubbingPipeline, AFailedExitShowsItsStatusAndTheLogsTail)
{
    setUserSettings();
    // With this setting on, the error text keeps its technical details and is not replaced by the
    // general sentence.
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    // The helper writes 1500 times "a" and then 500 times "b". The expected message holds exactly
    // the 500 "b", so a tail longer by one byte would already show an "a".
    DubbingService& svc = service(helper("head -c 1500 /dev/zero | tr '\\0' a >&2\n"
                                         "head -c 500 /dev/zero | tr '\\0' b >&2\nexit 3\n"));
    runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
    EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
    EXPECT_EQ(svc.lastError(),
              std::optional<QString>(QStringLiteral("Prepare failed: exit 3\n") + QString(500, QLatin1Char('b'))));
    expectUserSettings();
    EXPECT_FALSE(workerHeld());
    // The prepared media is cleaned up after a failure too.
    EXPECT_TRUE(mediaPreparation->calls().contains(QStringLiteral("dubbingMedia.cleanup ")));
}

TEST_F(DubbingPipeline, FailuresBeforeTheHelperRestoreTheSettings)
{
    // Each case changes the fakes through arrange and names the exact message that must result.
    struct Case {
        const char* name;
        std::function<void(DubbingPipeline&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"no segments", [](DubbingPipeline& f) { f.transcription->result.segments.clear(); },
         "Transcription produced no segments (done)."},
        {"empty texts",
         [](DubbingPipeline& f) {
             // The segments are there but hold only spaces, so this case gets past the check for
             // missing segments and fails at the next step.
             for (auto& segment : f.transcription->result.segments)
                 segment.text = QStringLiteral("  ");
         },
         "No phrases after segmentation."},
        {"translator missing", [](DubbingPipeline& f) { f.translation->installed = false; },
         "Prepare failed: The local translator is not ready. Install the recommended local package first."},
        {"incomplete", [](DubbingPipeline& f) { f.translation->reply = QStringLiteral("1\n-->\nuno\n"); },
         "Prepare failed: The local translator returned an incomplete cue sheet."},
    };
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are written anew for each case, so a restore that failed in one case does
        // not spoil the next.
        setUserSettings();
        // New fakes keep one case's changes out of the next. They must be in place before arrange
        // edits them.
        transcription = std::make_shared<FakeDubbingTranscription>();
        translation = std::make_shared<FakeSubtitleBatchTranslation>();
        // The gap of four seconds keeps these as two cues. The "incomplete" case answers with just
        // one, which is how it is noticed.
        transcription->result.segments = {{0, 1, QStringLiteral("uno")}, {5, 6, QStringLiteral("dos")}};
        c.arrange(*this);
        // This helper would succeed, so the failure must come from a step before it.
        DubbingService& svc = service(helper("exit 0\n"));
        runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
        EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
        EXPECT_EQ(svc.lastErrorText(), QString::fromUtf8(c.message));
        expectUserSettings();
    }
}

TEST_F(DubbingPipeline, TheMaskedFailureIsADubbingSentence)
{
    // The text holds a tool name and a file path, and neither may reach the user while the setting
    // for technical names is left alone.
    mediaPreparation->failure = QStringLiteral("ffmpeg: /tmp/x.mp4 invalid");
    DubbingService& svc = service(helper("exit 0\n"));
    runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
    EXPECT_EQ(svc.lastErrorText(), QStringLiteral("Dubbing could not finish. The diagnostics report in Help & Feedback shows the technical details."));
    EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
}

// A file the transcription finds no speech in says so, in place of the
// masked sentence, whatever the interface language: the transcription's
// result carries the cause beside its note.
TEST_F(DubbingPipeline, ARecordingWithoutSpeechSaysSoInsteadOfTheMaskedSentence)
{
    for (const char* language : interfaceLanguages) {
        SCOPED_TRACE(language);
        const InterfaceLanguageScope scope(language);
        setUserSettings();
        transcription = std::make_shared<FakeDubbingTranscription>();
        transcription->result.succeeded = false;
        // Built while the language scope is active, so the note differs from pass to pass. Code
        // that compared its text would work in one language and fail in another, whereas the cause
        // stays the same.
        transcription->result.progressNote = localized(QStringLiteral("No speech detected — nothing to save."));
        transcription->result.progressNoteCause = FailureCause::noSpeechInFile;
        DubbingService& svc = service(helper("exit 0\n"));
        runToEnd([&] { svc.prepare(media, QStringLiteral("en"), QStringLiteral("ru"), 2); });
        EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
        EXPECT_EQ(svc.lastErrorText(), localized(failureCauseKey(FailureCause::noSpeechInFile)));
        expectUserSettings();
    }
}

TEST_F(DubbingPipeline, WithoutTheHelperPrepareOnlySaysSo)
{
    // No script is written under this name, so the path leads nowhere.
    DubbingService& svc = service(scripts.path(QStringLiteral("absent")));
    EXPECT_FALSE(svc.isSidecarInstalled());
    runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
    EXPECT_EQ(svc.lastErrorText(), QStringLiteral("Dubbing is experimental and its external runtime is not installed."));
    EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
    // The check for the helper comes first: no media work is started for a dubbing that cannot
    // run.
    EXPECT_TRUE(mediaPreparation->calls().isEmpty());
}

TEST_F(DubbingPipeline, CancelStopsAHelperThatIgnoresTermWithinTheKillDelay)
{
    setUserSettings();
    // The helper ignores the polite stop signal and loops for ever, so only a forced kill can end
    // it. The trap is set before the progress line, so once that line has been seen the signal is
    // certain to be ignored.
    DubbingService& svc = service(helper("trap '' TERM\necho '{\"step\":\"model_loaded\"}'\n"
                                         "while :; do sleep 0.1; done\n"));
    bool finished = false;
    // Connected by hand, because runToEnd would block until the end and leave no point at which to
    // cancel.
    QObject::connect(&svc, &DubbingService::operationFinished, [&finished] { finished = true; });
    svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2);
    // Progress reaches this value through the model_loaded line, which shows that the helper is
    // running.
    ASSERT_TRUE(pumpUntil([&] { return svc.progress() >= 0.62; }));
    EXPECT_TRUE(workerHeld());
    QElapsedTimer timer;
    timer.start();
    svc.cancel();
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    // The lower bound shows that the helper was given time to stop by itself before the kill, and
    // the upper one that the kill did come.
    EXPECT_GE(timer.elapsed(), 1900);
    EXPECT_LT(timer.elapsed(), 8000);
    svc.waitForWorker();
    drainMainThread();
    EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
    EXPECT_FALSE(svc.lastError().has_value()) << "cancel is no failure";
    EXPECT_FALSE(workerHeld());
    expectUserSettings();
}

TEST_F(DubbingPipeline, AnErrorLineKeepsTheStageBusyAndASecondPrepareChangesNothing)
{
    setUserSettings();
    // The helper reports its error and then waits for this file, which lets the test look at the
    // service after the error but before the exit.
    const QString gate = scripts.path(QStringLiteral("gate"));
    DubbingService& svc = service(helper("echo '{\"error\":\"boom\"}'\n"
                                         "while [ ! -e \"$(dirname \"$0\")/gate\" ]; do sleep 0.05; done\nexit 1\n"));
    bool finished = false;
    QObject::connect(&svc, &DubbingService::operationFinished, [&finished] { finished = true; });
    svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 4);
    ASSERT_TRUE(pumpUntil([&] { return svc.lastError().has_value(); }));
    // An error line does not end the stage. The process is still alive, so the phase must not open
    // the way for another run.
    EXPECT_EQ(svc.phase(), DubbingService::Phase::preparing);
    svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 5);
    // One recorded call means that the second prepare was dropped before it reached the
    // transcription.
    EXPECT_EQ(transcription->calls().size(), 1);
    // Opening for writing creates the empty file, and the temporary QFile closes it at once. The
    // helper sees it and exits.
    QFile(gate).open(QIODevice::WriteOnly);
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    svc.waitForWorker();
    drainMainThread();
    EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
    expectUserSettings();
}

TEST_F(DubbingPipeline, ASnapshotAlreadyStoredIsNeverOverwritten)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString key = QString::fromLatin1(SettingsKeys::dubbingSettingsSnapshot);
    // Stands for a run that stored the user's settings and did not get to restore them. The values
    // are strings, also for the switch and the count.
    defaults.setValue(key, QJsonObject{{QStringLiteral("engine"), QStringLiteral("gigaamV3")},
                                       {QStringLiteral("diar"), QStringLiteral("0")},
                                       {QStringLiteral("count"), QStringLiteral("0")}});
    // The live settings still hold the values of that unfinished run.
    SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("whisper"));
    SettingsKeys::enableDiarization.write(defaults, true);
    SettingsKeys::diarSpeakerCount.write(defaults, 4);
    // Taking a new snapshot here would save "whisper", true and 4 as the user's choice and lose
    // the real one.
    const auto kept = DubbingTranscriptionSettings::override(defaults, 2);
    EXPECT_EQ(defaults.dictionary(key)->value(QLatin1String("engine")).toString(), QStringLiteral("gigaamV3"));
    // The restore works from the stored snapshot: "0" becomes false for the switch and 0 for the
    // count. It also removes the snapshot, which expectUserSettings checks.
    DubbingTranscriptionSettings::restore(defaults, kept);
    expectUserSettings();
}

class DubbingReview : public DubbingServiceFixture {
protected:
    // Brings the service to review with a helper that acts only on render. The body is placed
    // inside a shell "if", so it must hold at least one command.
    DubbingService& reviewed(const QByteArray& renderBody)
    {
        // The third argument is the value after --stage. For prepare the branch is not taken, and
        // a shell "if" without a taken branch ends with status 0, so that stage succeeds and
        // leaves the sheet unchanged.
        DubbingService& svc = service(helper("if [ \"$3\" = render ]; then\n" + renderBody + "\nfi\n"));
        runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
        EXPECT_EQ(svc.phase(), DubbingService::Phase::review);
        return svc;
    }
};

TEST_F(DubbingReview, RenderWritesTheEditedSheetAndEndsDone)
{
    // The helper copies the sheet it was given, so the test can check what render wrote before
    // starting it.
    DubbingService& svc = reviewed("mkdir -p \"$1/out\"; cp \"$1/cues.json\" \"$1/out/seen.json\"");
    svc.setCueText(1, QStringLiteral("goodbye"));
    // The new name is trimmed to "Anna".
    svc.renameSpeaker(QStringLiteral("Speaker 0"), QStringLiteral("  Anna\t"));
    EXPECT_EQ(svc.speakers(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Speaker 1")}));
    // A blank name and an unchanged name both have no effect; the sheet checked below still says
    // "Anna".
    svc.renameSpeaker(QStringLiteral("Anna"), QStringLiteral(" \t"));
    svc.renameSpeaker(QStringLiteral("Anna"), QStringLiteral("Anna"));
    runToEnd([&] { svc.render(); });
    EXPECT_EQ(svc.phase(), DubbingService::Phase::done);
    EXPECT_EQ(svc.resultDir(), std::optional<QString>(projectOf(engine) + QStringLiteral("/out")));
    EXPECT_EQ(svc.note(), QStringLiteral("Done \u2014 per-speaker tracks ready."));
    const auto seen = DubbingProject::decodeCueSheet([&] {
        QFile file(projectOf(engine) + QStringLiteral("/out/seen.json"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].spk, QStringLiteral("Anna"));
    EXPECT_EQ(seen[1].text, QStringLiteral("goodbye"));
    // The prepare call has 12 entries with the script's path included. Without --audio and its
    // value, 10 remain.
    EXPECT_EQ(recordedArguments().size(), 10) << "a render has no --audio";
    EXPECT_FALSE(workerHeld());
}

TEST_F(DubbingReview, AFailedRenderKeepsTheReviewAndItsCues)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    DubbingService& svc = reviewed("echo bad >&2; exit 2");
    // A copy, so the comparison after the render is with the cues as they were.
    const auto cues = svc.cues();
    runToEnd([&] { svc.render(); });
    EXPECT_EQ(svc.phase(), DubbingService::Phase::review);
    EXPECT_EQ(svc.lastErrorText(), QStringLiteral("Render failed: exit 2\nbad\n"));
    EXPECT_EQ(svc.cues(), cues);
    // The project is back in review, so there is no finished result to delete.
    EXPECT_FALSE(svc.deleteResult()) << "only when done";
}

TEST_F(DubbingReview, RegeneratingForgetsOnlyTheMarkedLines)
{
    DubbingService& svc = reviewed("exit 0");
    // Both lines get an empty audio file, so the one that stays proves that the deletion is
    // limited to the marked line.
    for (int idx : {0, 1})
        QDir().mkpath(QFileInfo(DubbingProject::lineAudioPath(projectOf(engine), idx)).path()),
            QFile(DubbingProject::lineAudioPath(projectOf(engine), idx)).open(QIODevice::WriteOnly);
    svc.markForRegeneration({1});
    EXPECT_TRUE(QFileInfo::exists(DubbingProject::lineAudioPath(projectOf(engine), 0)));
    EXPECT_FALSE(QFileInfo::exists(DubbingProject::lineAudioPath(projectOf(engine), 1)));
    EXPECT_EQ(svc.note(), QStringLiteral("1 cue marked for regeneration \u2014 press Render."));
    // An empty selection is accepted and still updates the note, here with the plural form.
    svc.markForRegeneration({});
    EXPECT_EQ(svc.note(), QStringLiteral("0 cues marked for regeneration \u2014 press Render."));
    EXPECT_EQ(svc.phase(), DubbingService::Phase::review);
}

TEST_F(DubbingReview, CancelledRenderReturnsQuietlyToReview)
{
    // This helper does not trap the stop signal, so it ends soon after the cancel.
    DubbingService& svc = reviewed("echo '{\"step\":\"model_loaded\"}'; while :; do sleep 0.1; done");
    bool finished = false;
    QObject::connect(&svc, &DubbingService::operationFinished, [&finished] { finished = true; });
    svc.render();
    ASSERT_TRUE(pumpUntil([&] { return svc.progress() >= 0.62; }));
    svc.cancel();
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    svc.waitForWorker();
    drainMainThread();
    // A cancelled render goes back to review with its cues, whereas a cancelled prepare ends idle
    // because there is nothing to review yet.
    EXPECT_EQ(svc.phase(), DubbingService::Phase::review);
    EXPECT_FALSE(svc.lastError().has_value());
    EXPECT_EQ(svc.cues().size(), 2u);
}

// Starting over while a render runs stops it and empties the screen once it has
// ended: the render's late return to review does not bring the old cues back,
// edits made meanwhile are refused, and a new prepare is accepted.
TEST_F(DubbingReview, StartingOverDuringARenderEndsIdleAndANewPrepareRuns)
{
    DubbingService& svc = reviewed("echo '{\"step\":\"model_loaded\"}'; while :; do sleep 0.1; done");
    const auto cues = svc.cues();
    bool finished = false;
    QObject::connect(&svc, &DubbingService::operationFinished, [&finished] { finished = true; });
    svc.render();
    ASSERT_TRUE(pumpUntil([&] { return svc.progress() >= 0.62; }));
    // The phase is checked for both kinds of edit, since changes made now would not be in the
    // sheet that the helper is already using.
    svc.setCueText(cues.front().idx, QStringLiteral("changed while rendering"));
    svc.renameSpeaker(cues.front().spk, QStringLiteral("Anna"));
    EXPECT_EQ(svc.cues(), cues) << "edits wait while a stage runs";

    svc.cancel();
    // Called while the helper may still be ending, so the reset has to outlast the render's own
    // return to review.
    svc.reset();
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    svc.waitForWorker();
    // That late return is delivered on the main thread. Without draining it first, the checks
    // below could pass before it had a chance to bring the cues back.
    drainMainThread();
    EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
    EXPECT_TRUE(svc.cues().empty());
    EXPECT_FALSE(svc.lastError().has_value());

    // The same service and script are used again; the prepare branch of the helper ends at once.
    runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
    EXPECT_EQ(svc.phase(), DubbingService::Phase::review);
}

TEST_F(DubbingReview, DeletingTheResultMovesOnlyOutAndStartsOver)
{
    DubbingService& svc = reviewed("mkdir -p \"$1/out\"; echo x > \"$1/out/mix.wav\"");
    runToEnd([&] { svc.render(); });
    ASSERT_EQ(svc.phase(), DubbingService::Phase::done);
    // No speaker has this name. The phase must stay done, because deleting the result is refused
    // in review.
    svc.renameSpeaker(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_TRUE(svc.deleteResult());
    EXPECT_EQ(svc.phase(), DubbingService::Phase::idle);
    EXPECT_FALSE(QFileInfo::exists(projectOf(engine) + QStringLiteral("/out")));
    // The project itself and its sheet stay on disk, although the service has forgotten its cues.
    EXPECT_TRUE(QFileInfo::exists(projectOf(engine) + QStringLiteral("/cues.json")));
    EXPECT_TRUE(svc.cues().empty());
}

} // namespace
} // namespace qm::test
