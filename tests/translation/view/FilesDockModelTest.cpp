// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/WorkspaceFixture.h"

#include "translation/view/FilesDockModel.h"
#include "translation/jobs/TranslationFailureClassifier.h"

#include "support/FailureCauseCases.h"

namespace qm::test {
namespace {

class FilesDockTest : public WorkspaceTest {
protected:
    FilesDockModel& dock() { return *workspace().dock(); }
    void draft(const QStringList& names, const QStringList& targets)
    {
        QList<QUrl> files;
        for (const QString& name : names)
            files.append(QUrl::fromLocalFile(file(name)));
        jobs.setDraftFiles(files);
        jobs.setDraftTargets(targets);
        ASSERT_TRUE(QM_PUMP_UNTIL(dock().translatableCount().has_value()));
    }
};

TEST_F(FilesDockTest, TheSummaryAndTitleDescribeTheRun)
{
    EXPECT_EQ(dock().filesSummary(), u"Drop files or a folder to begin"_qs);
    EXPECT_EQ(dock().destinationLine(), u"Saved next to the original, in a “translate” folder"_qs);
    EXPECT_EQ(dock().translateButtonTitle(), u"Translate files"_qs);

    draft({u"docs/a.txt"_qs, u"docs/b.md"_qs}, {u"en"_qs, u"de"_qs});
    EXPECT_EQ(dock().filesSummary(), u"2 files × 2 languages = 4 · from auto-detect · extra reasoning off · Natural"_qs);
    EXPECT_EQ(dock().destinationLine(), u"Saved in “docs” → translate → Deutsch, English"_qs);

    draft({u"docs/a.txt"_qs, u"docs/b.md"_qs, u"docs/c.srt"_qs}, {u"de"_qs, u"en"_qs, u"ru"_qs});
    EXPECT_EQ(dock().translateButtonTitle(), u"Translate 3 files → Deutsch, English +1 more"_qs);
    jobs.setDraftTargets({u"de"_qs, u"en"_qs, u"fr"_qs, u"ru"_qs});
    ASSERT_TRUE(QM_PUMP_UNTIL(dock().translatableCount().has_value()));
    EXPECT_EQ(dock().targetSummary(3), u"Deutsch, English, Français +1 more"_qs);

    // One file and no target yet: the count part takes the one-language form.
    draft({u"notes.txt"_qs}, {});
    EXPECT_EQ(dock().filesSummary(), u"1 file · from auto-detect · extra reasoning off · Natural"_qs);
    EXPECT_EQ(dock().translateButtonTitle(), u"Translate files"_qs);
    jobs.setDraftTargets({u"ru"_qs});
    jobs.setDraftSourceLanguage(u"de"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(dock().translatableCount().has_value()));
    EXPECT_EQ(dock().translateButtonTitle(), u"Translate file → Русский"_qs);
    EXPECT_EQ(dock().filesSummary(), u"1 file · from Deutsch · extra reasoning off · Natural"_qs);

    // Developer mode with model names adds the model word.
    SettingsKeys::developerMode.write(defaults, true);
    SettingsKeys::showModelNames.write(defaults, true);
    EXPECT_TRUE(dock().filesSummary().contains(u" · auto · "_qs));
    chooseBackend(u"gemma4-e2b-4bit"_qs);
    EXPECT_TRUE(dock().filesSummary().contains(u" · Fast · "_qs));
}

// The hint names the first missing piece; a folder counts the files inside.
TEST_F(FilesDockTest, TheHintNamesWhatIsMissing)
{
    jobs.setDraftTargets({});
    EXPECT_EQ(dock().filesHint(), u"Drop files or a folder first"_qs);
    EXPECT_FALSE(dock().filesReady());
    draft({u"book/ch1.txt"_qs, u"book/ch2.txt"_qs}, {});
    jobs.setDraftFiles({QUrl::fromLocalFile(folder.filePath(u"book"_qs))});
    ASSERT_TRUE(QM_PUMP_UNTIL(dock().translatableCount() == 2));
    EXPECT_EQ(dock().filesDetail(), u"1 item selected"_qs);
    EXPECT_EQ(dock().filesHint(), u"Pick at least one language in TO"_qs);
    jobs.setDraftTargets({u"ru"_qs});
    EXPECT_EQ(dock().filesHint(), u"The translation model is not ready yet — prepare it in Settings → Models & Quality"_qs);
    EXPECT_EQ(dock().modelDetail(), u"Set up"_qs);
    chooseBackend(u"gemma4-e2b-4bit"_qs);
    EXPECT_TRUE(dock().canStartFiles());
    EXPECT_EQ(dock().filesHint(), u"Translate the selected files into Русский"_qs);

    jobs.apply([](TranslationJobController::Published& published) { published.state.isRunning = true; });
    EXPECT_FALSE(dock().canStartFiles());
    EXPECT_EQ(dock().filesHint(), u"A translation is already running — stop it or wait for it to finish"_qs);
    EXPECT_TRUE(dock().showRunningCard());
    EXPECT_EQ(dock().progress(), 0.0);
    jobs.apply([](TranslationJobController::Published& published) {
        published.totalUnits = 4;
        published.completedUnits = 1;
        published.state.note = u"Loading gemma-4-e2b.gguf"_qs;
    });
    EXPECT_EQ(dock().progress(), 0.25);
    EXPECT_EQ(dock().runningStatus(), u"Translation is running locally…"_qs);
    jobs.apply([](TranslationJobController::Published& published) { published.state.isRunning = false; });
}

// The model item says what is on disk: a chosen model that was never
// downloaded is not "Ready", and neither is the workspace's model notice.
TEST_F(FilesDockTest, TheModelItemSaysWhatIsOnDisk)
{
    EXPECT_FALSE(dock().modelReady());
    EXPECT_EQ(dock().modelDetail(), u"Set up"_qs);
    chooseBackend(u"gemma4-e2b-4bit"_qs);
    EXPECT_FALSE(dock().modelReady());
    EXPECT_FALSE(workspace().options()->modelReady());
    EXPECT_EQ(dock().modelDetail(), u"Not downloaded"_qs);
    modelsOnDisk.insert(u"gemma4-e2b-4bit"_qs);
    EXPECT_TRUE(dock().modelReady());
    EXPECT_TRUE(workspace().options()->modelReady());
    EXPECT_EQ(dock().modelDetail(), u"Ready"_qs);
}

// The result card's tone, message and buttons follow the last run.
TEST_F(FilesDockTest, TheResultCardFollowsTheLastRun)
{
    EXPECT_FALSE(dock().showResultCard());
    jobs.apply([](TranslationJobController::Published& published) {
        published.state.lastSummary = u"Translated 2 files."_qs;
    });
    EXPECT_TRUE(dock().showResultCard());
    EXPECT_EQ(dock().resultTone(), 1);
    EXPECT_EQ(dock().resultSymbol(), u"checkmark.circle.fill"_qs);
    EXPECT_FALSE(dock().revealEnabled());
    EXPECT_EQ(dock().revealHelp(), u"Nothing was written in the last run"_qs);

    jobs.apply([](TranslationJobController::Published& published) {
        published.state.lastRunFailed = true;
        published.state.canResume = true;
        published.state.last = TranslationJobControl::Job{{QUrl::fromLocalFile(u"/x.txt"_qs)}, {}, {u"de"_qs}, false,
                                                          u"natural"_qs};
    });
    EXPECT_EQ(dock().resultTone(), 3);
    EXPECT_FALSE(dock().showRetry());
    EXPECT_TRUE(dock().showResume());
    EXPECT_EQ(dock().resumeHelp(), u"Finish the unfinished parts — done chapters are kept"_qs);
    workspace().setForceRetranslate(true);
    EXPECT_EQ(dock().resumeHelp(), u"Start over — done chapters will be re-translated"_qs);
    EXPECT_EQ(dock().resultMessage(), u"Translation could not finish. Check Models & Quality and try again."_qs);

    dock().hideResult();
    EXPECT_FALSE(dock().showResultCard());
}

// A failed run's card names the cause its failed file recorded, carried
// beside the summary, not the generic sentence: whether the summary ends with
// the recorded reason or its words name no cause at all (another language's,
// none).
TEST_F(FilesDockTest, AFailedRunNamesItsKnownCause)
{
    struct Summary {
        const char* name;
        std::function<QString(const FailureCauseCase&)> text;
    };
    const Summary summaries[] = {
        {"ending with the recorded reason",
         [](const FailureCauseCase& cause) {
             const TranslationFailureClassification recorded =
                 classifyTranslationFailure(cause.written(true), {}, cause.cause);
             return localized(u"Translated %d/%d · %d failed — run again to finish"_qs) + u" · "_qs
                    + localized(recorded.adviceKey);
         }},
        {"in German", [](const FailureCauseCase&) { return u"Übersetzt 1/2 · 1 fehlgeschlagen"_qs; }},
        {"without words", [](const FailureCauseCase&) { return u" "_qs; }},
    };
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const Summary& summary : summaries) {
            for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
                SCOPED_TRACE(std::string(language) + " · " + summary.name + " · " + cause.name);
                jobs.apply([&](TranslationJobController::Published& published) {
                    published.state.lastSummary = summary.text(cause);
                    published.state.lastFailureCause = cause.cause;
                    published.state.lastRunFailed = true;
                });
                EXPECT_EQ(dock().resultMessage(), cause.sentence());
            }
        }
    }
}

TEST_F(FilesDockTest, TheLogButtonOpensTheLogOrItsFolder)
{
    TranslateWorkspaceEnvironment env = environment();
    env.logFile = folder.filePath(u"logs/quillmarsh.log"_qs);
    model = std::make_unique<TranslateViewModel>(env);
    EXPECT_FALSE(dock().showLogButton());
    SettingsKeys::developerMode.write(defaults, true);
    EXPECT_TRUE(dock().showLogButton());
    QDir().mkpath(folder.filePath(u"logs"_qs));
    dock().openTranslationLog();
    file(u"logs/quillmarsh.log"_qs);
    dock().openTranslationLog();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(folder.filePath(u"logs"_qs)),
                                   QUrl::fromLocalFile(folder.filePath(u"logs/quillmarsh.log"_qs))}));
}

} // namespace
} // namespace qm::test
