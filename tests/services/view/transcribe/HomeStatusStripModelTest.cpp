// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/CaptureFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/view/transcribe/ApplicationRelaunch.h"
#include "services/view/transcribe/HomeStatusStripModel.h"
#include "support/fakes/FakeDictationControl.h"
#include "support/fakes/FakeTranslationJobControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The strip's translation jobs, journalled as "translation.<call>": a start
// names its targets and whether finished work is kept, a reveal says that the
// completed outputs were asked for.
class StripTranslationJobs final : public test::FakeTranslationJobControl {
public:
    StripTranslationJobs() : FakeTranslationJobControl(QStringLiteral("translation")) {}

protected:
    // For the targets es and ru without forcing, this gives "start(es,ru,keep)", which the journal
    // holds as "translation.start(es,ru,keep)".
    QString startEntry(const Job& job, bool forceRetranslate) const override
    {
        return QStringLiteral("start(%1,%2)").arg(job.targetLanguages.join(u','), forceRetranslate ? u"force"_qs : u"keep"_qs);
    }
    QString revealEntry() const override { return QStringLiteral("revealCompletedOutputs"); }
};

// Counts the requests instead of carrying them out, so the test process is not restarted.
struct CountingRelaunch final : ApplicationRelaunch {
    void relaunch() override { ++calls; }
    int calls = 0;
};

// The strip is declared last because it is built from the other members; it is destroyed first,
// while they still exist. A test changes the published fields of the translation fake and calls
// publish() when the strip should be notified.
class HomeStatusStripModelTest : public ::testing::Test {
protected:
    // Two target languages, so the journal entry also shows that they are passed on together and
    // in order.
    TranslationJobControl::Job lastJob()
    {
        TranslationJobControl::Job job;
        job.files = {QUrl::fromLocalFile(QStringLiteral("/tmp/book.epub"))};
        job.targetLanguages = {QStringLiteral("es"), QStringLiteral("ru")};
        return job;
    }

    test::CaptureFixture capture;
    test::FakeDictationControl dictation;
    StripTranslationJobs translation;
    CountingRelaunch relaunch;
    InMemoryUserDefaults defaults;
    HomeStatusStripModel strip{dictation, capture.capture, translation, relaunch, defaults};
};

TEST_F(HomeStatusStripModelTest, TheStripExistsOnlyWhileOneOfItsPartsHasSomethingToSay)
{
    EXPECT_FALSE(strip.shown());

    // A summary of a job that runs again is old news: hidden at once.
    translation.published.lastSummary = QStringLiteral("Translated 3 files.");
    translation.published.isRunning = true;
    translation.publish();
    EXPECT_FALSE(strip.showsTranslation());
    EXPECT_FALSE(strip.shown());

    // The summary itself has not changed since it was hidden, so the running flag alone decides
    // whether it is shown.
    translation.published.isRunning = false;
    translation.publish();
    EXPECT_TRUE(strip.showsTranslation());
    EXPECT_TRUE(strip.shown());

    // The first flag raises the notice and the second says that access has been granted: true and
    // false warn, true and true offer the restart, and two false values remove the notice.
    dictation.setPermissions(true, false);
    // A fatal failure inside this helper only returns from the helper, not from the test, so the
    // recording part is checked again below.
    capture.startRecording();
    EXPECT_TRUE(strip.showsPermissionNotice());
    EXPECT_TRUE(strip.showsRecording());
    EXPECT_TRUE(strip.showsTranslation());
}

TEST_F(HomeStatusStripModelTest, TheNoticeTurnsIntoTheRestartFormOnceAccessIsGranted)
{
    // Attached before the first change, so exactly one signal is expected for one change of
    // permissions.
    QSignalSpy changed(&strip, &HomeStatusStripModel::changed);
    dictation.setPermissions(true, false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(strip.permissionGranted());
    EXPECT_EQ(strip.permissionTone(), QuillmarshStatusTone::Warning);
    EXPECT_EQ(strip.permissionIcon(), QStringLiteral("exclamationmark.shield.fill"));
    EXPECT_EQ(strip.permissionTitle(), QStringLiteral("Hotkeys are off: Quillmarsh needs Accessibility"));

    // Both flags at once: granted wins.
    dictation.setPermissions(true, true);
    EXPECT_TRUE(strip.permissionGranted());
    EXPECT_EQ(strip.permissionTone(), QuillmarshStatusTone::Information);
    EXPECT_EQ(strip.permissionTitle(), QStringLiteral("Permissions granted — restart Quillmarsh to apply"));

    // The two actions go to different places: the restart to the relaunch object, the settings
    // request to the dictation control. Comparing the whole list of calls also shows that the
    // restart made none there.
    strip.restart();
    strip.openAccessibilitySettings();
    EXPECT_EQ(relaunch.calls, 1);
    EXPECT_EQ(dictation.calls(), QStringList{QStringLiteral("dictation.requestAccessibility")});

    dictation.setPermissions(false, false);
    EXPECT_FALSE(strip.shown());
}

// A failure gives the outcome failed, a run that can be resumed gives incomplete, and otherwise it
// is done. Running again needs the job's parameters as well as one of the first two outcomes, so a
// finished job with known parameters offers no button.
TEST_F(HomeStatusStripModelTest, TheOutcomeDecidesTitleToneSymbolAndRunAgain)
{
    struct Case {
        bool failed;
        bool resumable;
        bool withLast;
        HomeStatusStripModel::Outcome outcome;
        QString title;
        QuillmarshStatusTone tone;
        bool runAgain;
    };
    const Case cases[] = {
        {true, false, true, HomeStatusStripModel::Outcome::failed, QStringLiteral("TRANSLATION FAILED"),
         QuillmarshStatusTone::Danger, true},
        // A failed job whose parameters are unknown cannot be run again.
        {true, false, false, HomeStatusStripModel::Outcome::failed, QStringLiteral("TRANSLATION FAILED"),
         QuillmarshStatusTone::Danger, false},
        {false, true, true, HomeStatusStripModel::Outcome::incomplete, QStringLiteral("TRANSLATION INCOMPLETE"),
         QuillmarshStatusTone::Warning, true},
        // Resumable, but a button without the job's parameters would do nothing.
        {false, true, false, HomeStatusStripModel::Outcome::incomplete, QStringLiteral("TRANSLATION INCOMPLETE"),
         QuillmarshStatusTone::Warning, false},
        {false, false, true, HomeStatusStripModel::Outcome::done, QStringLiteral("TRANSLATION DONE"),
         QuillmarshStatusTone::Success, false},
    };
    translation.published.lastSummary = QStringLiteral("Translated 3 files.");
    for (const Case& c : cases) {
        translation.published.lastRunFailed = c.failed;
        translation.published.canResume = c.resumable;
        // Set or emptied for every case, so the job of the case before can't carry over and make
        // the button appear.
        translation.published.last = c.withLast ? std::optional(lastJob()) : std::nullopt;
        translation.publish();
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(strip.outcome(), c.outcome);
        EXPECT_EQ(strip.translationTitle(), c.title);
        EXPECT_EQ(strip.translationTone(), c.tone);
        EXPECT_EQ(strip.showsRunAgain(), c.runAgain);
    }
}

TEST_F(HomeStatusStripModelTest, RunAgainStartsOnlyAKnownJobAndKeepsFinishedWork)
{
    translation.published.lastSummary = QStringLiteral("Stopped after 2 of 3 files.");
    translation.published.canResume = true;
    translation.publish();
    // Even when called without the button, a job whose parameters are gone is not started.
    strip.runTranslationAgain();
    EXPECT_TRUE(translation.calls().isEmpty());

    // The strip isn't notified here; the button and its tooltip are right because they are read
    // from the job control's current state.
    translation.published.last = lastJob();
    EXPECT_TRUE(strip.showsRunAgain());
    EXPECT_EQ(strip.runAgainTooltip(), QStringLiteral("Resume the stopped translation — finished chapters are kept"));
    // Each flag is set alone, first deleting and then running, so each must block the start by
    // itself. The empty list of calls below covers both attempts.
    translation.published.isDeletingResults = true;
    strip.runTranslationAgain();
    translation.published.isDeletingResults = false;
    translation.published.isRunning = true;
    strip.runTranslationAgain();
    EXPECT_TRUE(translation.calls().isEmpty());

    translation.published.isRunning = false;
    strip.runTranslationAgain();
    // The list holds exactly one start, so none of the blocked attempts was kept and carried out
    // later. "keep" shows that finished work is not translated again.
    EXPECT_EQ(translation.calls(), QStringList{QStringLiteral("translation.start(es,ru,keep)")});

    // The tooltip depends on the kind of ending: a run that can be resumed promises to keep its
    // chapters, a failed one only offers another try.
    translation.published.canResume = false;
    translation.published.lastRunFailed = true;
    EXPECT_EQ(strip.runAgainTooltip(), QStringLiteral("Try the translation again"));
}

TEST_F(HomeStatusStripModelTest, TechnicalSummariesAreReplacedUnlessModelNamesAreShown)
{
    // The summary contains a path and a model's file name, so the strip shows a general text in
    // its place while model names are hidden.
    translation.published.lastSummary = QStringLiteral("Failed: /home/me/models/qwen2.5-7b-instruct-q4.gguf is missing");
    translation.published.lastRunFailed = true;
    translation.publish();
    EXPECT_EQ(strip.translationSummary(),
              QStringLiteral("Translation could not finish. Check Models & Quality and try again."));

    QSignalSpy changed(&strip, &HomeStatusStripModel::changed);
    SettingsKeys::showModelNames.write(defaults, true);
    // The signal may already have come during the write, and wait() only sees later ones. In that
    // case it returns false after two seconds and the count decides.
    ASSERT_TRUE(changed.wait(2000) || changed.count() > 0);
    EXPECT_EQ(strip.translationSummary(), translation.published.lastSummary);

    // With names hidden again, a summary without technical words must still come through
    // unchanged: the guard judges the text, not the setting alone.
    translation.published.lastSummary = QStringLiteral("Translated 3 files.");
    SettingsKeys::showModelNames.write(defaults, false);
    EXPECT_EQ(strip.translationSummary(), QStringLiteral("Translated 3 files."));
}

// Revealing depends on whether outputs exist, not on the summary: the same successful summary
// stands in both checks.
TEST_F(HomeStatusStripModelTest, RevealNeedsOutputOnDiskAndDismissClearsTheCard)
{
    translation.published.lastSummary = QStringLiteral("Translated 3 files.");
    translation.publish();
    EXPECT_FALSE(strip.canReveal());
    EXPECT_EQ(strip.revealTooltip(), QStringLiteral("Nothing was written in the last run"));
    // Changed without publish(), so the strip has to ask the job control at the moment of the
    // call.
    translation.outputsOnDisk = true;
    EXPECT_TRUE(strip.canReveal());
    strip.revealTranslationOutputs();

    strip.dismissTranslationResult();
    // The journal keeps the order of the calls. Dismissing reaches the job control as
    // clearLastFailure, even after a run that succeeded.
    EXPECT_EQ(translation.calls(), (QStringList{QStringLiteral("translation.revealCompletedOutputs"),
                                                QStringLiteral("translation.clearLastFailure")}));
    EXPECT_FALSE(strip.showsTranslation());
    // The translation card was the only part with something to show, so the whole strip goes with
    // it.
    EXPECT_FALSE(strip.shown());
}

} // namespace
} // namespace qm
