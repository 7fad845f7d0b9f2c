// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleSectionFixture.h"
#include "RoleSectionModel.h"
#include "core/types/SpeechLanguageSupport.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;

// Drives a RoleSectionModel through choosing, preparing, cancelling and failing, and checks what
// it shows and what it stores. A preparation started by the section reaches the test as a Call of
// the fake, through which the test sends progress lines and ends the job. Its results arrive
// through the main thread, so tests pump events until an expected state appears, or drain them
// before checking that nothing changed. Job state is kept in the pane's ModelsPaneJobs rather than
// in the section. Rescans are read from the call log of the fake setup dependencies.
int rescans(const test::RoleSectionFixture& f)
{
    // Counts over the whole log, so a reading means something only beside an earlier one from the
    // same fixture.
    return int(f.setup.dependencies->calls().filter(u"scanAndPlanInBackground"_qs).size());
}

// A speech section whose role is pinned by hand, so its card offers the role's
// own download, with a verified scan behind it for the rescans.
struct PinnedSpeech {
    // Three settings work together here: the override says that the role is pinned, the preferred
    // model says to what, and the engine setting decides what a preparation asks for. They are
    // written before the section is made.
    PinnedSpeech()
    {
        f.scan(ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt);
        f.setup.settings->setAdaptiveASRManualOverride(true);
        f.setup.settings->setAdaptivePreferredASRModelRaw(u"gigaam-v3"_qs);
        f.setup.settings->setTranscriptionEngineRaw(u"gigaamV3"_qs);
        section = std::make_unique<RoleSectionModel>(AdaptiveModelRole::speechRecognition, f.context);
    }
    // Waits until the call with this index has begun and returns it. The index counts from zero
    // over the life of the fixture, cancelled calls included. The check is an EXPECT because
    // GoogleTest's ASSERT macros can be used only in functions that return void.
    std::shared_ptr<test::FakeRolePreparation::Call> started(std::size_t index)
    {
        EXPECT_TRUE(QM_PUMP_UNTIL(f.preparation.callCount() > index));
        return f.preparation.call(index);
    }

    // Declared before the section, so the section is destroyed first, while the context it was
    // given still exists.
    test::RoleSectionFixture f;
    std::unique_ptr<RoleSectionModel> section;
};

// One slot serves the role, so a new job takes it over while the old one may still be running. The
// slot has to tell the two apart, or a late report from the first would overwrite the state of the
// second.
TEST(RoleSectionJobs, ASecondJobCancelsTheFirstAndTheSuccessorStaysBusyAndCancellable)
{
    PinnedSpeech s;
    ASSERT_EQ(s.section->actionKind(), u"downloadNow"_qs);
    // The card has one button. It starts the download here, and the same call further down
    // cancels, because the action kind is then "busy".
    s.section->triggerAction();
    const auto first = s.started(0);
    EXPECT_EQ(first->request.engine, RolePreparationRequest::Engine::gigaAM);

    // Starting again while the first job runs asks that job to stop and does not wait for it.
    s.section->prepare();
    const auto second = s.started(1);
    EXPECT_TRUE(first->stop.stop_requested());
    EXPECT_FALSE(second->stop.stop_requested());
    // The replaced job ends and reports late: its successor keeps its state.
    first->note(u"late line of the first job"_qs);
    // Gives the late line its chance to arrive; without this the checks below could pass merely
    // because it was still queued.
    test::drainMainThread();
    EXPECT_TRUE(s.section->busy());
    EXPECT_EQ(s.section->actionKind(), u"busy"_qs);
    EXPECT_TRUE(s.f.jobs.note(ModelsPaneJob::speechRecognition).isEmpty());
    // A line from the current job does get through, which shows that the empty note above was due
    // to the sender and not to a dead slot.
    second->note(u"second job's line"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(s.f.jobs.note(ModelsPaneJob::speechRecognition) == u"second job's line"_qs));

    // The card's Cancel reaches the successor; it ends quietly, without a rescan.
    const int rescansBefore = rescans(s.f);
    const int tickBefore = s.f.jobs.refreshTick();
    s.section->triggerAction();
    EXPECT_TRUE(second->stop.stop_requested());
    ASSERT_TRUE(QM_PUMP_UNTIL(!s.section->busy()));
    // A cancelled job is not a failure, so no error is left on the card. The refresh tick still
    // rises, which tells the views to read again.
    EXPECT_TRUE(s.section->errorText().isEmpty());
    EXPECT_GT(s.f.jobs.refreshTick(), tickBefore);
    // A rescan could still be waiting in the event queue, so the queue is emptied before the count
    // is compared.
    test::drainMainThread();
    EXPECT_EQ(rescans(s.f), rescansBefore);
}

// Progress that arrives after a job has ended has no job to belong to. It must neither bring back
// a note nor make the section look busy again.
TEST(RoleSectionJobs, ALateProgressLineNeverReplacesTheOutcome)
{
    PinnedSpeech s;
    // With names shown, the engine's progress line is expected in the status line word for word.
    s.f.setup.settings->setShowModelNames(true);
    s.section->prepare();
    const auto job = s.started(0);
    job->note(u"Downloading · 40%"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(s.section->statusLine() == u"Downloading · 40%"_qs));
    const int rescansBefore = rescans(s.f);
    // Called without arguments, this ends the job as a success, which is what leads to the rescan
    // awaited below.
    job->end();
    ASSERT_TRUE(QM_PUMP_UNTIL(!s.section->busy()));
    // A success rescans this computer.
    ASSERT_TRUE(QM_PUMP_UNTIL(rescans(s.f) > rescansBefore
                              && s.f.setup.controller->phase() != AdaptiveSetupController::Phase::scanning));
    const QString outcome = s.section->statusLine();
    // The job leaves no message of its own behind. The status goes back to what the scan found,
    // and the fake preparation installed nothing, so the model still reads as not installed.
    EXPECT_EQ(outcome, u"Not installed · 225 MB download"_qs);

    job->note(u"Downloading · 99%"_qs);
    test::drainMainThread();
    EXPECT_EQ(s.section->statusLine(), outcome);
    EXPECT_TRUE(s.f.jobs.note(ModelsPaneJob::speechRecognition).isEmpty());
    EXPECT_FALSE(s.section->busy());
}

// With names shown, the error is the first of these that is not empty: the engine's failure text,
// its last progress line, a sentence naming the engine. With names hidden, the general advice
// replaces even a failure text that is there.
TEST(RoleSectionJobs, AFailureShowsTheEnginesWordsOnlyWithModelNames)
{
    struct Case {
        bool names;
        QString failure;        // what the engine said
        QString lastNote;       // its last progress line
        QString shown;
    };
    const QString generic = u"Setup could not finish. Check your connection and free disk space, then try again."_qs;
    const Case cases[] = {
        {true, u"Checksum mismatch"_qs, {}, u"Checksum mismatch"_qs},
        {true, {}, u"Verifying v3_e2e_ctc.onnx"_qs, u"Verifying v3_e2e_ctc.onnx"_qs},
        {true, {}, {}, u"GigaAM could not be prepared."_qs},
        {false, u"Checksum mismatch"_qs, {}, generic},
    };
    for (const Case& c : cases) {
        PinnedSpeech s;
        s.f.setup.settings->setShowModelNames(c.names);
        s.section->prepare();
        const auto job = s.started(0);
        if (!c.lastNote.isEmpty()) {
            job->note(c.lastNote);
            // The line has to be in the slot before the job ends, since a line that arrives later
            // is dropped and could not become the error.
            ASSERT_TRUE(QM_PUMP_UNTIL(s.f.jobs.note(ModelsPaneJob::speechRecognition) == c.lastNote));
        }
        const int rescansBefore = rescans(s.f);
        // Ends as a failure without a known cause, so the choice of text depends on the words
        // alone.
        job->end({false, {c.failure, std::nullopt}});
        ASSERT_TRUE(QM_PUMP_UNTIL(!s.section->busy()));
        EXPECT_EQ(s.section->errorText(), c.shown);
        test::drainMainThread();
        EXPECT_EQ(rescans(s.f), rescansBefore) << "a failed job keeps its error visible, without a rescan";
        // The next job of the role clears the failure.
        s.section->prepare();
        // Checked without pumping events: the old error goes as soon as the next job is requested,
        // not when that job reports.
        EXPECT_TRUE(s.section->errorText().isEmpty());
        // Ends the job just started, so that no preparation is still held when the fixture is torn
        // down.
        s.section->cancel();
        ASSERT_TRUE(QM_PUMP_UNTIL(!s.section->busy()));
    }
}

// A failed preparation names its cause in the interface language: the one
// the engine's error carried, whatever its words, or the one the engine's last
// progress line names; a failure of no cause keeps the section's own advice.
TEST(RoleSectionJobs, AFailureOfAKnownCauseNamesItInEveryLanguage)
{
    PinnedSpeech s;
    s.f.setup.settings->setShowModelNames(false);
    // Runs one failing preparation from start to end and returns the error shown. The section is
    // reused for all the languages and causes, so each run also has to replace the error of the
    // run before.
    const auto errorAfter = [&s](const CausedFailure& failure, const QString& lastNote) {
        // Read before preparing: calls add up over the whole test, so the present count is the
        // index of the next one.
        const std::size_t index = s.f.preparation.callCount();
        s.section->prepare();
        const auto job = s.started(index);
        if (!lastNote.isEmpty()) {
            job->note(lastNote);
            EXPECT_TRUE(QM_PUMP_UNTIL(s.f.jobs.note(ModelsPaneJob::speechRecognition) == lastNote));
        }
        job->end({false, failure});
        EXPECT_TRUE(QM_PUMP_UNTIL(!s.section->busy()));
        return s.section->errorText();
    };
    // Engine wording that must not show up, since model names are hidden throughout this test.
    const QString technical = u"pack 0x2f: E_FETCH"_qs;
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · " + failureCauseRawValue(cause).toStdString());
            // The cause wins over the engine's words. The expected sentence is looked up inside
            // the same language scope as the one shown.
            EXPECT_EQ(errorAfter({technical, cause}, {}), failureCauseText(cause));
        }
        for (const test::FailureCauseCase& row : test::failureCauseCases()) {
            // Both written forms of the line have to lead to the same sentence.
            for (const QString& written : {row.written(false), row.written(true)}) {
                SCOPED_TRACE(std::string(language) + " · " + row.name);
                // The failure itself carries neither words nor a cause here, so the cause can come
                // only from the last progress line.
                EXPECT_EQ(errorAfter({}, written), row.sentence());
            }
        }
        // With no cause and no progress line to read one from, the general advice is left, in the
        // language of the scope.
        EXPECT_EQ(errorAfter({technical, std::nullopt}, {}),
                  localized(u"Setup could not finish. Check your connection and free disk space, then try again."_qs))
            << language;
    }
}

TEST(RoleSectionJobs, JobStateOutlivesTheSectionsThatShowIt)
{
    // The slots belong to the pane; a section made again (the view shown
    // anew) sees the running job and can cancel it.
    PinnedSpeech s;
    s.section->prepare();
    const auto job = s.started(0);
    // Destroys the section while its job is still running, as happens when the view goes away.
    s.section.reset();
    RoleSectionModel again(AdaptiveModelRole::speechRecognition, s.f.context);
    EXPECT_TRUE(again.busy());
    EXPECT_EQ(again.actionKind(), u"busy"_qs);
    // The new section never started this job, yet its cancel reaches it, because both sections
    // work on the same slot through the shared context.
    again.cancel();
    EXPECT_TRUE(job->stop.stop_requested());
    ASSERT_TRUE(QM_PUMP_UNTIL(!again.busy()));
}

// The application quits while a preparation runs: the pool's drain stops the
// preparation and waits for it, and its outcome reaches no section, so
// nothing is shown or rescanned for it.
TEST(RoleSectionJobs, QuittingStopsARunningPreparationAndDropsItsOutcome)
{
    PinnedSpeech s;
    s.section->prepare();
    const auto job = s.started(0);
    const int before = rescans(s.f);
    s.f.work.drain();
    EXPECT_TRUE(job->stop.stop_requested());
    // An outcome posted by the preparation would be delivered here, so the checks below show that
    // none was.
    test::drainMainThread();
    EXPECT_TRUE(s.f.jobs.isBusy(ModelsPaneJob::speechRecognition)) << "no outcome arrived to end the job";
    EXPECT_TRUE(s.f.jobs.error(ModelsPaneJob::speechRecognition).isEmpty());
    EXPECT_EQ(rescans(s.f), before);
}

// A choice is written only if the catalogue lists the value and the entry is available. Any other
// value leaves the settings as they were, so a stale or refused row cannot pin the role.
TEST(RoleSectionJobs, ChoosingPinsOnlyEntriesThatCanRunHere)
{
    test::RoleSectionFixture f;
    f.engines.refused[AdaptiveModelRuntime::coreMLWhisper] = u"No Whisper here."_qs;
    f.scan(ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt);
    AppSettings& settings = *f.setup.settings;
    RoleSectionModel section(AdaptiveModelRole::speechRecognition, f.context);
    // The label follows the chosen panel: with no chosen entry it offers a different quality, and
    // with one it speaks of the other levels. The list below it then leaves out the chosen entry.
    EXPECT_EQ(section.otherLevelsLabel(), u"Choose a different quality"_qs);
    EXPECT_EQ(section.otherEntries()->rowCount(), int(section.entries().size()));

    // This entry is listed but refused above, while the next value is not in the catalogue at all.
    // Both calls have to leave the override off.
    section.chooseEntry(u"openai_whisper-small_216MB"_qs);
    EXPECT_FALSE(settings.adaptiveASRManualOverride());
    section.chooseEntry(u"no-such-model"_qs);
    EXPECT_FALSE(settings.adaptiveASRManualOverride());

    const int tick = f.jobs.refreshTick();
    section.chooseEntry(u"gigaam-v3"_qs);
    EXPECT_TRUE(settings.adaptiveASRManualOverride());
    EXPECT_EQ(settings.adaptivePreferredASRModelRaw(), u"gigaam-v3"_qs);
    // The model and its engine are stored under different spellings, "gigaam-v3" and "gigaamV3".
    // Choosing has to write both, or the card would name one engine while another transcribes.
    EXPECT_EQ(settings.transcriptionEngineRaw(), u"gigaamV3"_qs);
    // One choice raises the tick exactly once, although it writes several settings.
    EXPECT_EQ(f.jobs.refreshTick(), tick + 1);
    EXPECT_TRUE(section.hasChosenEntry());
    EXPECT_FALSE(section.autoSelected());
    EXPECT_EQ(section.otherLevelsLabel(), u"Other quality levels"_qs);
    // The chosen entry has its own panel, so one row fewer remains here.
    EXPECT_EQ(section.otherEntries()->rowCount(), int(section.entries().size()) - 1);

    // A stored choice the catalogue does not offer: no chosen panel, every entry listed.
    settings.setAdaptivePreferredASRModelRaw(u"retired-engine"_qs);
    EXPECT_FALSE(section.hasChosenEntry());
    EXPECT_FALSE(section.autoSelected());
    EXPECT_EQ(section.otherEntries()->rowCount(), int(section.entries().size()));

    // Going back to automatic clears the override and also replaces the unknown stored value with
    // the model of the scanned plan, Whisper Small.
    section.chooseAutomatic();
    EXPECT_FALSE(settings.adaptiveASRManualOverride());
    EXPECT_EQ(settings.adaptivePreferredASRModelRaw(), u"openai_whisper-small_216MB"_qs);
    EXPECT_TRUE(section.autoSelected());
}

TEST(RoleSectionJobs, ChoosingTheStudioVoiceSwitchesTheSpeechServerOnFirst)
{
    test::RoleSectionFixture f;
    RoleSectionModel section(AdaptiveModelRole::textToSpeech, f.context);
    // The pack has to be off at the start; otherwise the check after the choice would prove
    // nothing.
    ASSERT_FALSE(f.setup.settings->qwenSpeechPackEnabled());
    // This voice runs on the speech server, so choosing it changes two settings: it enables the
    // pack and selects the engine. The section then shows the server's panel.
    section.chooseEntry(u"qwen3tts"_qs);
    EXPECT_TRUE(f.setup.settings->qwenSpeechPackEnabled());
    EXPECT_EQ(f.setup.settings->ttsEngineRaw(), u"qwen3tts"_qs);
    EXPECT_TRUE(section.showsSpeechServerPanel());
}

// What the automatic speech choice says against what is installed: detecting
// and Russian engines are claimed only where they are installed.
TEST(RoleSectionJobs, TheAutomaticChoiceClaimsOnlyWhatIsInstalled)
{
    SpeechLanguageSupport englishOnly;
    englishOnly.isKnown = true;
    englishOnly.installed = {LanguageChoice::en};
    // Each value is copied from the one before and changed where it differs. Detection, switched
    // on here, therefore stays on in the last one, while the first has English alone and no
    // detection.
    SpeechLanguageSupport noRussian = englishOnly;
    noRussian.installed = {LanguageChoice::en, LanguageChoice::es};
    noRussian.detectsLanguage = true;
    SpeechLanguageSupport everything = noRussian;
    everything.installed = {LanguageChoice::en, LanguageChoice::ru, LanguageChoice::es};
    // The full claim appears in two rows: when nothing is known yet, and when both a detecting and
    // a Russian engine are installed. Known support without Russian gets the weaker sentence, and
    // English alone gets the one that names its limit.
    const struct {
        const char* name;
        SpeechLanguageSupport support;
        QString detail;
    } rows[] = {
        {"nothing known yet", SpeechLanguageSupport{},
         u"Live speech detects its language with the newest installed engine; Russian files use the strongest "
         "installed Russian engine."_qs},
        {"the English-only engine", englishOnly,
         u"Uses the speech engine installed on this computer, which transcribes “English” only."_qs},
        {"no Russian engine", noRussian,
         u"Uses the strongest speech engine installed on this computer for each language it can transcribe."_qs},
        {"a detecting and a Russian engine", everything,
         u"Live speech detects its language with the newest installed engine; Russian files use the strongest "
         "installed Russian engine."_qs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::RoleSectionFixture f;
        // Set before the section is made, so that its first reading already reflects the installed
        // languages.
        f.setup.controller->setSpeechLanguages(row.support);
        RoleSectionModel section(AdaptiveModelRole::speechRecognition, f.context);
        EXPECT_EQ(section.autoDetail(), row.detail);
    }
}

// Auto adds a model's name to its title only when that model is both planned and installed. The
// name follows the names setting too: a plain title when hidden, the technical one when shown.
TEST(RoleSectionJobs, AutoRowNamesWhatTheAutomaticChoicePicks)
{
    struct Case {
        AdaptiveModelRole role;
        bool names;
        bool plan;
        bool installed; // the planned models are on this computer
        QString title;
    };
    const QString autoTitle = u"Auto — best this computer can run"_qs;
    // A planned model still to be downloaded is not what Auto runs: the title
    // claims nothing of it (the card below offers it).
    const Case cases[] = {
        {AdaptiveModelRole::speechRecognition, false, false, false, autoTitle},
        {AdaptiveModelRole::speechRecognition, false, true, true, autoTitle + u" · Fast speech recognition"_qs},
        {AdaptiveModelRole::speechRecognition, false, true, false, autoTitle},
        {AdaptiveModelRole::languageModel, true, true, true, autoTitle + u" · Qwen3.5 2B · 1.28 GB 4-bit"_qs},
        {AdaptiveModelRole::languageModel, true, true, false, autoTitle},
    };
    for (const Case& c : cases) {
        test::RoleSectionFixture f;
        f.setup.settings->setShowModelNames(c.names);
        // Without a plan there is no scan at all, which differs from a scan that planned models
        // but found none installed. Both have to give the bare title.
        if (c.plan)
            f.scan(ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt,
                   c.installed ? AdaptiveModelIDs{ID::whisperSmall216MB, ID::gemma4E2B4Bit} : AdaptiveModelIDs{});
        RoleSectionModel section(c.role, f.context);
        EXPECT_EQ(section.autoTitle(), c.title);
    }
    // The studio voice chosen automatically names itself whatever the plan says.
    test::RoleSectionFixture f;
    // The plan names another voice on purpose: the title has to follow the engine setting written
    // on the next line and not the plan.
    f.scan(ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3);
    f.setup.settings->setTtsEngineRaw(u"qwen3tts"_qs);
    RoleSectionModel voice(AdaptiveModelRole::textToSpeech, f.context);
    EXPECT_EQ(voice.autoTitle(), autoTitle + u" · Studio voice"_qs);
}

// Whisper Small picked by hand but not on this computer: the radio stays on
// the stored choice, and its card says that the system engine transcribes
// meanwhile, as it does, while the system engine's own row stays unselected.
TEST(RoleSectionJobs, APickedWhisperModelNotYetDownloadedSaysTheSystemEngineStandsIn)
{
    const QString standsIn = u"the system engine transcribes until it is downloaded"_qs;
    struct Case {
        const char* name;
        bool manual;       // picked by hand, else the plan's pending recommendation
        bool installed;    // Whisper Small is on this computer
        bool systemRefused; // the system engine cannot run here either
        bool whisperRefused; // the Whisper engine cannot run here
        bool standsIn;
    };
    // The sentence needs three things at once: Whisper Small is missing, its engine could run
    // here, and the system engine can run to stand in. The three middle rows break one condition
    // each, and the last shows that a recommendation gets the sentence as well as a choice by
    // hand.
    const Case cases[] = {
        {"picked, not downloaded", true, false, false, false, true},
        {"picked and downloaded", true, true, false, false, false},
        {"picked, and no system engine to stand in", true, false, true, false, false},
        {"picked where Whisper cannot run: the reason is the line", true, false, false, true, false},
        {"the plan's recommendation, not downloaded", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RoleSectionFixture f;
        AppSettings& settings = *f.setup.settings;
        // Without this block the stored profile is not marked complete, so the role stays
        // automatic and shows the plan's recommendation.
        if (c.manual) {
            // As a refused download leaves it: the choice stored, its files absent.
            f.completeProfile();
            settings.setAssistantEnabled(false);
            settings.setAdaptiveASRManualOverride(true);
            settings.setAdaptivePreferredASRModelRaw(u"openai_whisper-small_216MB"_qs);
            settings.setTranscriptionEngineRaw(u"whisper"_qs);
            settings.setWhisperModelRaw(u"openai_whisper-small_216MB"_qs);
        }
        // Only Whisper Small is ever reported as installed; the planned language model stays
        // absent in all the cases.
        f.scan(ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt,
               c.installed ? AdaptiveModelIDs{ID::whisperSmall216MB} : AdaptiveModelIDs{});
        if (c.systemRefused)
            f.engines.refused[AdaptiveModelRuntime::system] = u"No English model."_qs;
        if (c.whisperRefused)
            f.engines.refused[AdaptiveModelRuntime::coreMLWhisper] = u"No AVX2."_qs;
        RoleSectionModel section(AdaptiveModelRole::speechRecognition, f.context);
        // A missing download does not turn a choice by hand into an automatic one.
        EXPECT_EQ(section.autoSelected(), !c.manual);
        if (c.manual) {
            EXPECT_TRUE(section.hasChosenEntry());
            EXPECT_EQ(section.chosenTitle(), u"Fast speech recognition"_qs) << "the radio is the stored choice";
        }
        // Compares the ending in both directions, so the sentence must also be absent where
        // nothing stands in.
        EXPECT_EQ(section.statusLine().endsWith(u" · "_qs + standsIn), c.standsIn) << section.statusLine().toStdString();
        // The whole line is pinned for the hand-picked case: the download comes first and the
        // engine that stands in after it.
        if (c.manual && c.standsIn)
            EXPECT_EQ(section.statusLine(), u"Not installed · 190 MB download · "_qs + standsIn);
    }
}

// A role the first run pinned (declined or refused there) stores no model:
// the row marked is the engine that runs now, read from the engine settings
// whether or not the first run wrote them. No Whisper model on this computer
// leaves the system recogniser transcribing: its row is the one marked.
TEST(RoleSectionJobs, APinnedRoleWithoutAStoredModelMarksTheEngineThatRuns)
{
    struct Case {
        const char* name;
        AdaptiveModelRole role;
        std::optional<QString> engine; // "transcribe.engine"; none: never written
        AdaptiveModelIDs installed;
        QString chosen;
    };
    // The first and third rows differ only in what is installed: with no engine written, Whisper
    // Large is marked if it is there, and the system recogniser otherwise. A written engine
    // decides for itself, as with the Russian one, which is marked although nothing is installed.
    const Case cases[] = {
        {"nothing written, no Whisper model", AdaptiveModelRole::speechRecognition, std::nullopt, {},
         u"Instant · system"_qs},
        {"the decline wrote the system engine", AdaptiveModelRole::speechRecognition, u"appleSpeech"_qs, {},
         u"Instant · system"_qs},
        {"nothing written, Whisper Large installed", AdaptiveModelRole::speechRecognition, std::nullopt,
         {AdaptiveModelID::whisperLargeV3Turbo632MB}, u"Maximum speech accuracy"_qs},
        {"the Russian engine", AdaptiveModelRole::speechRecognition, u"gigaamV3"_qs, {},
         u"Maximum Russian accuracy"_qs},
        {"the assistant's model", AdaptiveModelRole::languageModel, std::nullopt, {}, u"Efficient local AI"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RoleSectionFixture f;
        AppSettings& settings = *f.setup.settings;
        f.completeProfile();
        f.scan(ID::whisperLargeV3Turbo632MB, ID::gemma4E2B4Bit, std::nullopt, c.installed);
        // Pins both roles without writing a preferred model for either, which is the state this
        // test is about.
        settings.setAdaptiveASRManualOverride(true);
        settings.setAdaptiveLLMManualOverride(true);
        // Writing nothing is a case of its own, in which the section has to work from the default
        // of the setting.
        if (c.engine)
            settings.setTranscriptionEngineRaw(*c.engine);
        RoleSectionModel section(c.role, f.context);
        EXPECT_FALSE(section.autoSelected());
        // Stops the case here, because a title means little when no entry is chosen.
        ASSERT_TRUE(section.hasChosenEntry()) << "some row is marked";
        EXPECT_EQ(section.chosenTitle(), c.chosen);
    }
}

// The description is worked out when asked for: the same section gives the other text once the
// setting changes, without being made again.
TEST(RoleSectionJobs, TheLanguageModelsDescriptionSaysWhenTheAssistantIsOff)
{
    test::RoleSectionFixture f;
    RoleSectionModel section(AdaptiveModelRole::languageModel, f.context);
    EXPECT_EQ(section.description(), u"Assistant, Ask, summaries, document translation"_qs);
    f.setup.settings->setAssistantEnabled(false);
    EXPECT_EQ(section.description(),
              u"Document translation, summaries and meeting briefs (the assistant itself is off)"_qs);
}

// The prompt needs all of these: dictation that is Russian or automatic, an engine other than
// GigaAM, a streaming recogniser that can run here, and one that is not installed yet. An engine
// name nobody knows does not hide it.
TEST(RoleSectionJobs, LiveRussianPromptShowsOnlyWhereTheStreamingRecogniserRuns)
{
    struct Case {
        const char* name;
        QString dictation;
        QString engine;
        std::optional<QString> unavailable;
        bool nemotronReady;
        bool shows;
    };
    const Case cases[] = {
        {"Russian dictation through Whisper", u"ru"_qs, u"whisper"_qs, std::nullopt, false, true},
        {"automatic dictation, unknown engine", u"auto"_qs, u"mystery"_qs, std::nullopt, false, true},
        {"GigaAM selected", u"ru"_qs, u"gigaamV3"_qs, std::nullopt, false, false},
        {"English dictation", u"en"_qs, u"whisper"_qs, std::nullopt, false, false},
        {"already installed", u"ru"_qs, u"whisper"_qs, std::nullopt, true, false},
        {"the recogniser cannot run here", u"ru"_qs, u"whisper"_qs, u"No streaming here."_qs, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RoleSectionFixture f;
        f.setup.settings->setDictationLanguageRaw(c.dictation);
        f.setup.settings->setTranscriptionEngineRaw(c.engine);
        // Both readings are set before the section is made: the reason says that the recogniser
        // cannot run, the flag that it is already installed. Either one hides the prompt.
        f.preparation.liveSpeechReason = c.unavailable;
        f.preparation.engineReadings.nemotronReady = c.nemotronReady;
        RoleSectionModel section(AdaptiveModelRole::speechRecognition, f.context);
        EXPECT_EQ(section.showsLiveRussianPrompt(), c.shows);
        // Where the prompt is hidden there is nothing to install, so the rest of the pass is left
        // out.
        if (!c.shows)
            continue;
        section.installLiveRussian();
        const bool started = QM_PUMP_UNTIL(f.preparation.callCount() == 1);
        ASSERT_TRUE(started);
        // The prompt asks for live speech directly. The engine setting still says Whisper or an
        // unknown name, which would have led to a different request through the role.
        EXPECT_EQ(f.preparation.call(0)->request, RolePreparationRequest::liveSpeech());
        EXPECT_FALSE(section.showsLiveRussianPrompt()) << "the busy role hides the prompt";
        // The fake holds the preparation until it is stopped, so it is cancelled and waited for
        // before the next case.
        section.cancel();
        ASSERT_TRUE(QM_PUMP_UNTIL(!section.busy()));
    }
}

// With model names hidden, no text of the speech section names a model, the
// live engine's refusal included; with names shown the engine's own reason stands.
TEST(RoleSectionJobs, HiddenModelNamesStayHiddenInTheSpeechSection)
{
    // Contains the model's name on purpose, so a reason passed on unchanged is noticed when names
    // are hidden.
    const QString engineReason = u"The Nemotron streaming speech engine is not available on Linux yet."_qs;
    for (const bool names : {false, true}) {
        SCOPED_TRACE(names);
        test::RoleSectionFixture f;
        f.setup.settings->setShowModelNames(names);
        f.setup.settings->setTranscriptionEngineRaw(u"nemotron35"_qs);
        // Pins the live engine, so its entry fills the chosen panel, where the refusal is shown.
        f.setup.settings->setAdaptiveASRManualOverride(true);
        f.setup.settings->setAdaptivePreferredASRModelRaw(u"nemotron35"_qs);
        f.preparation.liveSpeechReason = engineReason;
        RoleSectionModel section(AdaptiveModelRole::speechRecognition, f.context);
        // Gathers the texts of the panel and the card. The chosen entry is not among the other
        // entries, so its title and detail are taken here and the remaining rows are added by the
        // loop below.
        QStringList shown{section.autoTitle(), section.autoDetail(), section.chosenTitle(), section.chosenDetail(),
                          section.cardName(), section.statusLine(), section.errorText()};
        const CatalogEntryListModel& others = *section.otherEntries();
        for (int row = 0; row < others.rowCount(); ++row) {
            const QModelIndex index = others.index(row);
            shown << others.data(index, CatalogEntryListModel::titleRole).toString()
                  << others.data(index, CatalogEntryListModel::detailRole).toString();
        }
        const QString all = shown.join(u" | "_qs);
        // Works both ways: the name has to be absent when hidden and present when shown, which
        // also proves that the refusal reached the gathered text.
        EXPECT_EQ(all.contains(u"Nemotron"_qs), names) << all.toStdString();
        if (!names)
            EXPECT_TRUE(all.contains(u"The newest live speech recognition is not available on Linux yet."_qs))
                << all.toStdString();
    }
}

} // namespace
} // namespace qm
