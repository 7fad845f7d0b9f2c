// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuBarNotifications.h"
#include "core/SettingsSectionRequest.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/TranslationJobCardModel.h"
#include "support/fakes/FakeTranslationJobControl.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using Category = TranslationJobControl::FailureCategory;
using Tone = QuillmarshStatusTone;

// A note that names a model file: technical detail.
const QString technicalNote = QStringLiteral("Loading gemma-3-12b-it-Q4_K_M.gguf");

// The values are given by position, so their order matters. The file path comes back in the start
// entry that RetryStartsTheKeptRequestOnlyWhenIdle compares word for word, so the two must change
// together.
TranslationJobControl::Job bookRequest()
{
    return {{QUrl::fromLocalFile(QStringLiteral("/home/u/book.epub"))}, QStringLiteral("auto"), {QStringLiteral("ru")},
            false, QStringLiteral("natural")};
}

// Tests edit jobs->published, call publish() to announce the new state, and then read the card's
// texts and flags from the model. What the model asks of the job controller is read back from
// jobs->calls(), which accumulates over a test.
class TranslationJobCardModelTest : public ::testing::Test {
protected:
    TranslationJobCardModelTest()
    {
        // The interface language sits in the process-wide store, not in the injected defaults
        // member, so an earlier test could have left another one. The expected texts are English.
        // This body runs after the members are built, so the model already exists when the
        // language is written.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }
    ~TranslationJobCardModelTest() override
    {
        // Runs even when an ASSERT ends a test early, and before the members are destroyed.
        // TextsFollowTheInterfaceLanguage leaves "es" behind, which would otherwise reach later
        // tests in the same process.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }

    // The last job ended with this outcome and summary.
    void finished(bool failed, bool resumable, std::optional<Category> category = std::nullopt)
    {
        // Sets the fields that decide the outcome and publishes once. The failure reason, context
        // and time, the outputs and the deletion flag are not touched, so values a test set
        // earlier stay in place.
        jobs->published.isRunning = false;
        jobs->published.lastSummary = QStringLiteral("2 of 3 files translated");
        jobs->published.lastRunFailed = failed;
        jobs->published.canResume = resumable;
        // Without an argument this clears the category, so one table row cannot inherit it from
        // the row before.
        jobs->published.lastFailureCategory = category;
        // The kept request is put back on each call. A test that needs it lost must reset it after
        // finished() and publish again.
        jobs->published.last = bookRequest();
        jobs->publish();
    }

    // The order of these members matters. The environment takes the job control and the addresses
    // of defaults and navigation, and the model takes the environment. Destruction runs in
    // reverse, so the model goes before the objects it was given pointers to.
    std::shared_ptr<test::FakeTranslationJobControl> jobs = std::make_shared<test::FakeTranslationJobControl>();
    InMemoryUserDefaults defaults;
    MenuBarNotifications navigation;
    // The lambda is called on the spot. It reads members through this, which works only because
    // jobs, defaults and navigation are declared above it.
    ActivityCenterEnvironment environment = [this] {
        ActivityCenterEnvironment value;
        value.translationJobs = jobs;
        value.defaults = &defaults;
        value.navigation = &navigation;
        return value;
    }();
    TranslationJobCardModel model{environment};
};

// Two empty states are covered: a controller that has published nothing, and an environment with
// no controller at all. In the second, retry() and stop() must simply return; the test passes if
// they do not crash.
TEST_F(TranslationJobCardModelTest, NothingRunningAndNothingToReportShowsNoCard)
{
    EXPECT_FALSE(model.shown());
    ActivityCenterEnvironment withoutJobs;
    withoutJobs.defaults = &defaults;
    TranslationJobCardModel withoutController{withoutJobs};
    EXPECT_FALSE(withoutController.shown());
    withoutController.retry();
    withoutController.stop();
}

// Chapters: none counted gives no counter and an empty bar; 3 of 12 gives
// "· 3/12" and a quarter. The time left and the note appear only when set.
TEST_F(TranslationJobCardModelTest, TheRunningCardShowsChaptersTimeLeftAndNote)
{
    // The spy is attached before the first publish, so the count of exactly 1 below means one
    // published state gives one change signal.
    QSignalSpy changed(&model, &TranslationJobCardModel::changed);
    jobs->published.isRunning = true;
    jobs->publish();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.shown());
    EXPECT_TRUE(model.running());
    EXPECT_EQ(model.header(), QStringLiteral("TRANSLATING"));
    EXPECT_EQ(model.symbol(), QStringLiteral("character.bubble.fill"));
    EXPECT_EQ(model.tone(), Tone::Information);
    EXPECT_EQ(model.chapterText(), QString());
    EXPECT_EQ(model.fraction(), 0.0);
    EXPECT_EQ(model.etaText(), QString());
    EXPECT_EQ(model.noteText(), QString());

    jobs->published.chapterDone = 3;
    jobs->published.chapterTotal = 12;
    jobs->published.etaText = QStringLiteral("about 4 min left");
    jobs->published.note = QStringLiteral("Chapter 4: The river");
    jobs->publish();
    EXPECT_EQ(model.chapterText(), QStringLiteral("\u00B7 3/12"));
    EXPECT_DOUBLE_EQ(model.fraction(), 0.25);
    EXPECT_EQ(model.etaText(), QStringLiteral("about 4 min left"));
    EXPECT_EQ(model.noteText(), QStringLiteral("Chapter 4: The river"));
    // The running card wins over a summary still held from an earlier job.
    jobs->published.lastSummary = QStringLiteral("Done");
    // On an idle card this flag would give "TRANSLATION FAILED". While isRunning is true the
    // header must stay "TRANSLATING" and the summary must stay empty.
    jobs->published.lastRunFailed = true;
    jobs->publish();
    EXPECT_EQ(model.header(), QStringLiteral("TRANSLATING"));
    EXPECT_EQ(model.summaryText(), QString());
}

// The note holds a model file name, so the card puts a general running text in its place until the
// user asks for model names.
TEST_F(TranslationJobCardModelTest, ATechnicalNoteIsMaskedUnlessModelNamesAreShown)
{
    jobs->published.isRunning = true;
    jobs->published.note = technicalNote;
    jobs->publish();
    EXPECT_EQ(model.noteText(), QStringLiteral("Translating…"));
    QSignalSpy changed(&model, &TranslationJobCardModel::changed);
    // Nothing is published after this write, so the change signal has to come from the settings
    // store itself. At least one signal is required, not an exact number.
    SettingsKeys::showModelNames.write(defaults, true);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.noteText(), technicalNote);
}

// Stop only asks: the card stays running until the controller ends the job.
TEST_F(TranslationJobCardModelTest, StopAsksTheJobToEndAndTheCardStays)
{
    model.stop();
    EXPECT_THAT(jobs->calls(), ::testing::IsEmpty()) << "nothing to stop";
    jobs->published.isRunning = true;
    jobs->publish();
    model.stop();
    // The whole list is compared, so this also confirms that the earlier stop() on an idle card
    // left no entry.
    EXPECT_EQ(jobs->calls(), QStringList{QStringLiteral("translationJobs.stop")});
    EXPECT_TRUE(model.running());
}

// Failed is tested before resumable.
TEST_F(TranslationJobCardModelTest, TheOutcomeDecidesTitleSymbolAndTone)
{
    struct Case {
        bool failed;
        bool resumable;
        const char* header;
        const char* symbol;
        Tone tone;
    };
    // These are all four combinations of the two flags. The first row has both set and must read
    // as failed, not as incomplete.
    const Case cases[] = {
        {true, true, "TRANSLATION FAILED", "exclamationmark.triangle.fill", Tone::Danger},
        {true, false, "TRANSLATION FAILED", "exclamationmark.triangle.fill", Tone::Danger},
        {false, true, "TRANSLATION INCOMPLETE", "exclamationmark.arrow.circlepath", Tone::Warning},
        {false, false, "TRANSLATION DONE", "checkmark.seal.fill", Tone::Success},
    };
    // One model passes through all rows, so each row also checks that the previous title, symbol
    // and tone are replaced. The first two rows share a header, so the trace text alone does not
    // tell them apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        finished(c.failed, c.resumable);
        EXPECT_TRUE(model.shown());
        EXPECT_FALSE(model.running());
        EXPECT_EQ(model.header(), QString::fromUtf8(c.header));
        EXPECT_EQ(model.symbol(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(model.tone(), c.tone);
    }
}

// A failed or stopped job with a category shows the category's headline and
// the reason (or a plain fallback); otherwise the summary line, guarded, with
// a fallback that fits the outcome.
TEST_F(TranslationJobCardModelTest, TheResultTextFollowsCategoryReasonAndSummary)
{
    // No reason has been set yet, so the fallback sentence appears. finished() did set the summary
    // "2 of 3 files translated", but the category's headline takes its place and summaryText()
    // must be empty.
    finished(true, false, Category::resources);
    EXPECT_EQ(model.failureTitle(), QStringLiteral("This computer needs more free resources"));
    EXPECT_EQ(model.failureReason(), QStringLiteral("The local task did not finish."));
    EXPECT_EQ(model.summaryText(), QString());
    jobs->published.lastFailureReason = QStringLiteral("Out of memory while loading the model (12.1 GB needed)");
    jobs->publish();
    EXPECT_EQ(model.failureReason(), *jobs->published.lastFailureReason) << "the reason is shown as written";

    struct Case {
        bool failed;
        bool resumable;
        std::optional<Category> category;
        QString summary;
        const char* shown;
    };
    // With no category the summary is shown, and a technical one is swapped for a text chosen by
    // outcome: failed gives "The local task needs attention.", resumable "Processing locally…",
    // done "Done". The last row has a category but neither flag, so the category is ignored and "3
    // files translated" stays.
    const Case cases[] = {
        {true, false, std::nullopt, QStringLiteral("Translation stopped at chapter 3"), "Translation stopped at chapter 3"},
        {true, false, std::nullopt, technicalNote, "The local task needs attention."},
        {false, true, std::nullopt, technicalNote, "Processing locally…"},
        {false, false, std::nullopt, technicalNote, "Done"},
        {false, false, Category::storage, QStringLiteral("3 files translated"), "3 files translated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        finished(c.failed, c.resumable, c.category);
        // finished() has already published its stock summary, so the row's own text must be set
        // afterwards and published again.
        jobs->published.lastSummary = c.summary;
        jobs->publish();
        EXPECT_EQ(model.failureTitle(), QString());
        EXPECT_EQ(model.summaryText(), QString::fromUtf8(c.shown));
    }
}

// The detail row shows the failure's source and time; it is absent for a
// blank source without a time, and for a finished job.
TEST_F(TranslationJobCardModelTest, TheFailureDetailRowNeedsASourceOrATime)
{
    finished(true, false, Category::processing);
    EXPECT_FALSE(model.showsDetail());
    // Spaces and a line break count as blank, although the optional holds a value.
    jobs->published.lastFailureContext = QStringLiteral("  \n ");
    jobs->publish();
    EXPECT_FALSE(model.showsDetail());

    jobs->published.lastFailureContext = QStringLiteral("book.epub · chapter 7");
    // The test looks only for "2026" in the text, so it does not depend on the date format. A date
    // in March also keeps its year when shifted to any local time zone.
    jobs->published.lastFailureAt = QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC);
    jobs->publish();
    EXPECT_TRUE(model.showsDetail());
    EXPECT_EQ(model.detailSource(), QStringLiteral("book.epub · chapter 7"));
    EXPECT_THAT(model.detailTime().toStdString(), ::testing::HasSubstr("2026"));

    jobs->published.lastFailureContext.reset();
    jobs->publish();
    EXPECT_TRUE(model.showsDetail()) << "the time alone is enough";

    // finished() leaves the failure time alone, and it is set again below, so the row disappears
    // because of the outcome and not for lack of data.
    finished(false, false);
    jobs->published.lastFailureAt = QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC);
    jobs->publish();
    EXPECT_FALSE(model.showsDetail());
}

// Retry: offered to resume a stopped job, or for a failure a retry can fix
// while the request is kept; never for the source or access failures.
TEST_F(TranslationJobCardModelTest, RetryIsOfferedOnlyWhereItCanHelp)
{
    struct Case {
        const char* name;
        bool failed;
        bool resumable;
        std::optional<Category> category;
        bool keepsRequest;
        bool shown;
        const char* tooltip;
    };
    const char* resume = "Resume the stopped translation — finished chapters are kept";
    const char* again = "Try the translation again";
    // Resumable outranks the category: an input failure offers retry when it can resume and hides
    // it when it cannot. Losing the request hides it even for a processing failure. The tooltip
    // follows the resumable flag alone and is checked for hidden buttons too.
    const Case cases[] = {
        {"resumable", false, true, Category::processing, true, true, resume},
        {"failed and resumable", true, true, Category::input, true, true, resume},
        {"failed, no category", true, false, std::nullopt, true, true, again},
        {"failed, resources", true, false, Category::resources, true, true, again},
        {"failed, input", true, false, Category::input, true, false, again},
        {"failed, access", true, false, Category::access, true, false, again},
        {"failed, request lost", true, false, Category::processing, false, false, again},
        {"done", false, false, std::nullopt, true, false, again},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finished(c.failed, c.resumable, c.category);
        // This must follow finished(), which has just restored the request.
        if (!c.keepsRequest)
            jobs->published.last.reset();
        jobs->publish();
        EXPECT_EQ(model.retryShown(), c.shown);
        EXPECT_EQ(model.retryTooltip(), QString::fromUtf8(c.tooltip));
    }
}

// Retry repeats the kept request without forcing a fresh translation, and
// does nothing while a job runs, while results are deleted or without a request.
TEST_F(TranslationJobCardModelTest, RetryStartsTheKeptRequestOnlyWhenIdle)
{
    // This job could be retried: it is resumable and its request is kept. The steps below then add
    // one obstacle at a time, a deletion, a running job and a missing request, lifting the
    // deletion and the running job before the next.
    finished(false, true, Category::processing);
    jobs->published.isDeletingResults = true;
    jobs->publish();
    EXPECT_FALSE(model.retryEnabled());
    model.retry();
    jobs->published.isDeletingResults = false;
    jobs->published.isRunning = true;
    model.retry();
    jobs->published.isRunning = false;
    jobs->published.last.reset();
    model.retry();
    // One check covers all three attempts, since any start would have left an entry.
    EXPECT_THAT(jobs->calls(), ::testing::IsEmpty());

    jobs->published.last = bookRequest();
    jobs->publish();
    EXPECT_TRUE(model.retryEnabled());
    model.retry();
    EXPECT_EQ(jobs->calls(), QStringList{QStringLiteral("translationJobs.start /home/u/book.epub force=0")});
}

// The settings button (failed or resumable only) opens the section that fits
// the category, through the settings-section notification.
TEST_F(TranslationJobCardModelTest, TheSettingsButtonOpensTheSectionOfTheCategory)
{
    struct Case {
        std::optional<Category> category;
        const char* section;
        const char* title;
        const char* symbol;
    };
    // Each category is listed, plus the case without one. Title and symbol depend on whether the
    // section is "models", so "translation" and "general" share theirs.
    const Case cases[] = {
        {Category::localCapability, "models", "Models & Quality", "cpu"},
        {Category::resources, "models", "Models & Quality", "cpu"},
        {Category::connectivity, "models", "Models & Quality", "cpu"},
        {Category::input, "translation", "Relevant settings", "gearshape"},
        {Category::processing, "translation", "Relevant settings", "gearshape"},
        {std::nullopt, "translation", "Relevant settings", "gearshape"},
        {Category::access, "general", "Relevant settings", "gearshape"},
        {Category::storage, "general", "Relevant settings", "gearshape"},
    };
    // Settings has only the models pane: the button shows only where it leads there.
    setSettingsSectionAvailable(u"models"_qs);
    QSignalSpy posted(&navigation, &MenuBarNotifications::ostrelSettingsSection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        finished(true, false, c.category);
        // Only the first three rows lead to "models", the one available section, so only they show
        // the button.
        EXPECT_EQ(model.settingsShown(), QString::fromUtf8(c.section) == u"models");
        EXPECT_EQ(model.settingsTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(model.settingsSymbol(), QString::fromUtf8(c.symbol));
        // Called for hidden buttons as well: openSettings() posts its notification whether or not
        // the button is shown.
        model.openSettings();
        // Stops the test here when nothing was posted, because takeLast() must not be called on an
        // empty list. Taking the entry out also leaves the spy empty for the next row.
        ASSERT_FALSE(posted.isEmpty());
        const QVariantMap userInfo = posted.takeLast().at(0).toMap();
        EXPECT_EQ(userInfo, (QVariantMap{{QStringLiteral("section"), QString::fromUtf8(c.section)}}));
    }
    finished(false, false);
    EXPECT_FALSE(model.settingsShown()) << "a finished job shows its files instead";
}

// A finished job shows its files when something was written; delete and
// dismiss wait while a deletion runs.
TEST_F(TranslationJobCardModelTest, FilesDeleteAndDismissFollowWhatIsOnDisk)
{
    QSignalSpy deleteAsked(&model, &TranslationJobCardModel::deleteResultsRequested);
    finished(false, false);
    EXPECT_FALSE(model.revealEnabled());
    EXPECT_FALSE(model.deleteEnabled());
    EXPECT_EQ(model.revealTooltip(), QStringLiteral("Nothing was written in the last run"));
    // The actions are called directly although their buttons are disabled, so the methods
    // themselves must refuse.
    model.revealOutputs();
    model.deleteResults();
    EXPECT_THAT(jobs->calls(), ::testing::IsEmpty());
    EXPECT_EQ(deleteAsked.count(), 0);

    jobs->published.completedOutputs = {QUrl::fromLocalFile(QStringLiteral("/home/u/book.ru.epub")),
                                        QUrl::fromLocalFile(QStringLiteral("/home/u/notes.ru.txt"))};
    // The list of written files and their presence on disk are separate inputs. Both are set
    // before publishing, and the test does not try one without the other.
    jobs->outputsOnDisk = true;
    jobs->publish();
    EXPECT_TRUE(model.revealEnabled());
    EXPECT_EQ(model.revealTooltip(), QStringLiteral("Reveal the translated files in the file manager"));
    model.revealOutputs();
    EXPECT_EQ(jobs->calls(),
              QStringList{QStringLiteral("translationJobs.reveal /home/u/book.ru.epub,/home/u/notes.ru.txt")});
    // The model only emits a request to delete. The call list still has a single entry further
    // down, the reveal, so no deletion reached the controller from here.
    model.deleteResults();
    EXPECT_EQ(deleteAsked.count(), 1);

    jobs->published.isDeletingResults = true;
    jobs->publish();
    EXPECT_FALSE(model.deleteEnabled());
    EXPECT_FALSE(model.dismissEnabled());
    // With a deletion running both calls must do nothing: the signal count stays at 1 and the call
    // list keeps its one entry.
    model.deleteResults();
    model.dismiss();
    EXPECT_EQ(deleteAsked.count(), 1);
    EXPECT_EQ(jobs->calls().size(), 1);

    jobs->published.isDeletingResults = false;
    jobs->publish();
    // Dismissing goes out as clearLastFailure even though this job did not fail. The test
    // publishes nothing afterwards, so the card must vanish as a result of that call.
    model.dismiss();
    EXPECT_EQ(jobs->calls().last(), QStringLiteral("translationJobs.clearLastFailure"));
    EXPECT_FALSE(model.shown()) << "dismissing empties the summary, so the card goes";
}

TEST_F(TranslationJobCardModelTest, TextsFollowTheInterfaceLanguage)
{
    finished(true, false, Category::connectivity);
    // Attached after finished(), so the signal counted below can only come from the language
    // change. The texts must then be new without another publish.
    QSignalSpy changed(&model, &TranslationJobCardModel::changed);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.header(), QStringLiteral("ПЕРЕВОД НЕ УДАЛСЯ"));
    EXPECT_EQ(model.failureTitle(), QStringLiteral("Необходимая загрузка прервана"));
    EXPECT_EQ(model.settingsTitle(), QStringLiteral("Модели и качество"));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    // Calls localized() directly, which shows that a second switch takes effect outside the model
    // too.
    EXPECT_EQ(localized(QStringLiteral("Retry")), QStringLiteral("Reintentar"));
}

} // namespace
} // namespace qm
