// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ScriptedVideoWork.h"
#include "base/Clock.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "models/ModelDownloadCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/transcription/TranscriptionService.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/LinkDownloadCardModel.h"
#include "models/view/ModelDownloadCardModel.h"
#include "services/view/transcribe/TranscribeViewModule.h"
#include "services/view/transcribe/TranslationJobCardModel.h"
#include "services/view/transcribe/VideoDownloadCardModel.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeFileManager.h"
#include "support/fakes/FakeTranslationJobControl.h"
#include "support/services/TranscriptionDependencies.h"

#include <QDir>
#include <QQuickItem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace qm {
namespace {

using Category = TranslationJobControl::FailureCategory;

using test::keepPicture;

// A card on the window backdrop at the activity panel's width.
QByteArray onBackdrop(const char* card, const char* model, int height, int cardWidth = 672)
{
    // The raw string is cut where the C++ values go in, so the card's type, its view model's type
    // and the sizes become plain QML text. Both type names must therefore resolve through one of
    // the Quillmarsh imports. The card sits 24 from the left edge, and the backdrop is 48 wider
    // than it, which leaves the same 24 on the right: a card of 672 gets a backdrop of 720. load()
    // later finds the card by the object name "card".
    return QByteArray(R"(
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Transcribe
import Quillmarsh.Models

LiquidGlassAppBackground {
    id: backdrop
    required property )") + model + R"( viewModel
    width: )" + QByteArray::number(cardWidth + 48) + R"(
    height: )" + QByteArray::number(height) + R"(
    )" + card + R"( {
        objectName: "card"
        x: 24
        y: 24
        width: )" + QByteArray::number(cardWidth) + R"(
        viewModel: backdrop.viewModel
    }
}
)";
}

// Every named descendant of `root` that is visible.
int visibleNamed(QQuickItem* root, const QString& name)
{
    // The root itself is not counted, just what lies below it. A hidden child is skipped with its
    // whole subtree. A match is still searched further, so a match nested in another match adds a
    // second count.
    int count = 0;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible())
            continue;
        count += child->objectName() == name ? 1 : 0;
        count += visibleNamed(child, name);
    }
    return count;
}

bool isShown(QQuickItem* root, const char* name)
{
    // An item that was never created and one that exists but is hidden both give false, so callers
    // can expect false without knowing which way the QML leaves a part out. When a test must tell
    // the two apart, it looks the item up itself.
    auto* item = test::findNamed(root, QString::fromLatin1(name));
    return item != nullptr && item->isVisible();
}

// Each card in each state that draws differently, in both themes and the
// three interface languages, loads without a QML warning.
class ActivityCardViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    // The body runs after all members below are constructed, so the addresses stored in the
    // environment point to live objects. Tests then replace single entries before they build a
    // model from it.
    ActivityCardViewsTest()
    {
        // The language goes into the process-wide defaults, not into the in-memory ones of this
        // fixture, and it is written before a test body builds a model or loads any QML.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language());
        environment.defaults = &defaults;
        environment.files = &files;
        environment.modelDownloads = &center;
        environment.translationJobs = jobs;
    }
    ~ActivityCardViewsTest() override
    {
        // The process-wide setting outlives the test. Without this reset, a later test in the same
        // process that compares English text would run in Russian or Spanish.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }

    // The tuple order is fixed by the Combine call at the end: theme first, language second.
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // Keeps the pictures of the six parameter sets apart: the view "video-download" in Russian and
    // dark becomes "video-download-ru-dark".
    QString pictureName(const QString& view) const { return view + QLatin1Char('-') + language() + QLatin1Char('-') + theme(); }

    // Loads `card` for `model` on a backdrop and returns the card.
    template <typename Model>
    QQuickItem* load(test::ViewHarness& harness, const char* card, const char* typeName, Model& model,
                     int height = 160, int cardWidth = 672)
    {
        // The engine is prepared and the theme written before the source is loaded, so the card is
        // drawn in the wanted theme from the start. The theme goes into the harness's own
        // defaults, which are separate from the fixture's.
        TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        // The QML side gets a bare pointer and the caller keeps ownership, so the model has to
        // outlive the loaded view. The tests ensure this by declaring the model before the
        // harness, which makes the harness go first. Model is a template parameter so that the
        // variant carries the exact pointer type.
        QQuickItem* root = harness.loadSource(onBackdrop(card, typeName, height, cardWidth),
                                              {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
        // Null means that the source did not load. Callers stop on it and print the harness's
        // warnings, where the QML error is to be found.
        if (root == nullptr)
            return nullptr;
        harness.settle();
        return test::findNamed(root, QStringLiteral("card"));
    }

    InMemoryUserDefaults defaults;
    FakeFileManager files;
    ModelDownloadCenter center;
    std::shared_ptr<test::FakeTranslationJobControl> jobs = std::make_shared<test::FakeTranslationJobControl>();
    ActivityCenterEnvironment environment;
};

// Two downloads: one whose progress is unknown and cannot be cancelled, one
// at 42 % with Cancel; developer details add the path.
TEST_P(ActivityCardViewsTest, ModelDownloadCards)
{
    // Written before the model is built. This is what makes both cards show a destination further
    // down.
    SettingsKeys::developerMode.write(defaults, true);
    // Neither a fraction nor a cancel function is set, so this item stands for the download with
    // unknown progress and no Cancel.
    ModelDownloadCenter::Item voice;
    voice.id = QStringLiteral("supertonic-voice");
    voice.displayName = QStringLiteral("Supertonic 3");
    voice.destination = QDir::homePath() + QStringLiteral("/.local/share/Quillmarsh/Voices/supertonic-3");
    // The copy keeps the display name, so both cards carry the same title. The id has to be
    // changed, because the removal below goes by id and must take away just one of the two.
    ModelDownloadCenter::Item speech = voice;
    speech.id = QStringLiteral("whisper-large-v3-turbo");
    speech.fraction = 0.42;
    // An empty function is enough: its presence is what brings the Cancel button, and this test
    // never presses it.
    speech.cancel = [] {};
    speech.destination = QDir::homePath() + QStringLiteral(
        "/.local/share/Quillmarsh/Models/whisper/large-v3-turbo/a-very-long-folder-name-that-will-not-fit/ggml.bin");
    center.setItems({voice, speech});
    ModelDownloadCardModel model(center, defaults, files);

    test::ViewHarness harness;
    QQuickItem* card = load(harness, "ModelDownloadCards", "ModelDownloadCardModel", model, 440);
    ASSERT_NE(card, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    keepPicture(harness.grab(), pictureName(QStringLiteral("model-download-cards")));
    // The first item gives the one indeterminate bar. The second gives the one track, the one
    // percentage and the one Cancel button. The destination counts twice because developer details
    // apply to both.
    EXPECT_EQ(visibleNamed(card, QStringLiteral("modelDownloadCard")), 2);
    EXPECT_EQ(visibleNamed(card, QStringLiteral("indeterminate")), 1);
    EXPECT_EQ(visibleNamed(card, QStringLiteral("progressTrack")), 1);
    EXPECT_EQ(visibleNamed(card, QStringLiteral("percent")), 1);
    EXPECT_EQ(visibleNamed(card, QStringLiteral("cancelButton")), 1);
    EXPECT_EQ(visibleNamed(card, QStringLiteral("destination")), 2);

    // Going from two cards to one and then to none checks the live updates too. With no items left
    // the outer card itself must hide, while the pointer to it stays usable because the harness
    // still holds the view.
    center.removeAll(voice.id);
    harness.settle();
    EXPECT_EQ(visibleNamed(card, QStringLiteral("modelDownloadCard")), 1);
    center.setItems({});
    harness.settle();
    EXPECT_FALSE(card->isVisible());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(ActivityCardViewsTest, TranslationJobCardInEachState)
{
    // The setter fills in the fake before the model exists, so each state is drawn from the start
    // and needs no change signal.
    struct State {
        const char* name;
        std::function<void(test::FakeTranslationJobControl&)> set;
    };
    const State states[] = {
        {"running",
         [](test::FakeTranslationJobControl& c) {
             c.published.isRunning = true;
             // Three chapters are done, so the one in work is the fourth, as the note says.
             c.published.chapterDone = 3;
             c.published.chapterTotal = 12;
             c.published.etaText = QStringLiteral("~4 min");
             c.published.note = QStringLiteral("Chapter 4 of 12");
         }},
        {"failed",
         [](test::FakeTranslationJobControl& c) {
             c.published.lastSummary = QStringLiteral("Translation stopped");
             c.published.lastRunFailed = true;
             c.published.lastFailureCategory = Category::resources;
             c.published.lastFailureContext = QStringLiteral("The Long Winter — a novel in twelve chapters.epub");
             c.published.lastFailureAt = QDateTime(QDate(2026, 12, 17), QTime(9, 41), Qt::UTC);
             c.published.last = TranslationJobControl::Job{{QUrl::fromLocalFile(QStringLiteral("/b.epub"))}, {}, {}, false, {}};
         }},
        {"incomplete",
         [](test::FakeTranslationJobControl& c) {
             c.published.lastSummary = QStringLiteral("5 of 12 chapters translated");
             // The run can be resumed but is not marked as failed, which keeps this state apart
             // from the one above.
             c.published.canResume = true;
             c.published.last = TranslationJobControl::Job{{QUrl::fromLocalFile(QStringLiteral("/b.epub"))}, {}, {}, false, {}};
         }},
        {"done",
         [](test::FakeTranslationJobControl& c) {
             c.published.lastSummary = QStringLiteral("3 files translated into Russian");
             // This is set on the fake itself and not in its published state. It is the only one
             // of the four states to set it, and so the one meant to have results that can be
             // deleted.
             c.outputsOnDisk = true;
         }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        // A fresh fake for each state keeps flags from leaking: the failure set by "failed" would
        // otherwise still be there for "incomplete". It must be in the environment before the
        // model is built from it.
        auto fresh = std::make_shared<test::FakeTranslationJobControl>();
        state.set(*fresh);
        environment.translationJobs = fresh;
        TranslationJobCardModel model(environment);
        test::ViewHarness harness;
        QQuickItem* card = load(harness, "TranslationJobCard", "TranslationJobCardModel", model);
        ASSERT_NE(card, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        keepPicture(harness.grab(), pictureName(QStringLiteral("translation-job-") + QString::fromLatin1(state.name)));
        EXPECT_TRUE(card->isVisible());
        // The view is compared with the model's own answers, not with fixed values. This checks
        // that the QML follows the model; which state yields which answer is not decided here. The
        // running and the result card exclude each other.
        EXPECT_EQ(isShown(card, "runningCard"), model.running());
        EXPECT_EQ(isShown(card, "resultCard"), !model.running());
        if (!model.running()) {
            EXPECT_EQ(isShown(card, "retryButton"), model.retryShown());
            EXPECT_EQ(isShown(card, "settingsButton"), model.settingsShown());
            // Reveal and Settings share one place in the result: exactly one of them is visible.
            EXPECT_EQ(isShown(card, "revealButton"), !model.settingsShown());
            EXPECT_EQ(isShown(card, "translationFailureDetail"), model.showsDetail());
            // The actions menu opens with "Delete results" enabled only when files were written.
            auto* actions = test::findNamed(card, QStringLiteral("actionsButton"));
            ASSERT_NE(actions, nullptr);
            // The signal is raised through the meta-object, so no mouse position is involved and
            // the button's C++ type need not be known. The menu has to settle before its item is
            // looked up.
            QMetaObject::invokeMethod(actions, "clicked");
            harness.settle();
            auto* deleteItem = test::findNamed<QObject>(card, QStringLiteral("deleteItem"));
            ASSERT_NE(deleteItem, nullptr);
            EXPECT_EQ(deleteItem->property("enabled").toBool(), model.deleteEnabled());
            keepPicture(harness.grab(),
                        pictureName(QStringLiteral("translation-job-menu-") + QString::fromLatin1(state.name)));
        }
        // Checked last, so warnings raised while the menu opened count as well.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// A failed translation's file name is shortened only when it does not fit
// beside the time: at every width the activity panel gives its cards (807 in
// the narrowest window, beside the widest sidebar, to the column's 900), a
// short name reads whole, whether the failure was there when the card was
// drawn or came while it was shown, and a long one is cut to the room left,
// never past the card.
TEST_P(ActivityCardViewsTest, AFailedTranslationsFileNameIsCutOnlyWhenItDoesNotFit)
{
    // Fills in a failure without announcing it. The caller either builds the model afterwards or
    // publishes the change, so both ways of arriving at the failure use the same data.
    const auto fail = [](test::FakeTranslationJobControl& c, const QString& file) {
        c.published.lastSummary = QStringLiteral("Translation stopped");
        c.published.lastRunFailed = true;
        c.published.lastFailureCategory = Category::processing;
        c.published.lastFailureContext = file;
        c.published.lastFailureAt = QDateTime(QDate(2026, 12, 17), QTime(9, 41), Qt::UTC);
        c.published.last = TranslationJobControl::Job{{QUrl::fromLocalFile(u"/home/a/"_qs + file)}, {}, {}, false, {}};
    };
    // Long enough that it must be cut even at the widest card, since the check below expects
    // truncation for it at 900 too.
    const QString longName = QStringLiteral("The Long Winter — a novel in twelve chapters, translated draft, "
                                            "second revision with the editor's notes.txt");
    // Three widths, two ways of failing and two names give 12 cards for each theme and language.
    for (const int width : {807, 850, 900}) {
        for (const bool failsWhileShown : {false, true}) {
            for (const QString& file : {QStringLiteral("notes.txt"), longName}) {
                SCOPED_TRACE((QString::number(width) + (failsWhileShown ? u" live "_qs : u" "_qs) + file).toStdString());
                // A new fake for each combination, hiding the fixture's member of the same name,
                // so that a failure from the previous round cannot already be on the card.
                auto jobs = std::make_shared<test::FakeTranslationJobControl>();
                if (!failsWhileShown)
                    fail(*jobs, file);
                environment.translationJobs = jobs;
                TranslationJobCardModel model(environment);
                test::ViewHarness harness;
                QQuickItem* card = load(harness, "TranslationJobCard", "TranslationJobCardModel", model, 200, width);
                ASSERT_NE(card, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
                if (failsWhileShown) {
                    // Changing the fake's state tells nobody. publish() announces it to the model,
                    // and settle() lets the layout finish before anything is measured.
                    fail(*jobs, file);
                    jobs->publish();
                    harness.settle();
                }
                // Looked up after the failure has arrived in both variants, so the measurements
                // below are taken from the items as they are finally laid out.
                auto* name = test::findNamed(card, QStringLiteral("detailSourceName"));
                auto* row = test::findNamed(card, QStringLiteral("translationFailureDetail"));
                ASSERT_NE(name, nullptr);
                ASSERT_NE(row, nullptr);
                ASSERT_TRUE(name->isVisible());
                keepPicture(harness.grab(), pictureName(QStringLiteral("translation-failed-name-%1-%2-%3")
                                                            .arg(width)
                                                            .arg(failsWhileShown ? u"live"_qs : u"drawn"_qs)
                                                            .arg(file == longName ? u"long"_qs : u"short"_qs)));
                // Checked in both directions: the long name must be cut, and the short one must
                // not be.
                EXPECT_EQ(name->property("truncated").toBool(), file == longName);
                // The name sits inside nested items, so its own x says nothing about the card. Its
                // right edge is mapped into the card's coordinates first and then compared with
                // the card's width.
                EXPECT_LE(name->mapToItem(card, QPointF(name->width(), 0)).x(), card->width());
                EXPECT_LE(row->width(), card->width());
                EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
            }
        }
    }
}

// The video card while its helper runs (with Cancel), and the link card over
// an idle service (hidden).
TEST_P(ActivityCardViewsTest, DownloadCards)
{
    // The helpers are declared before the controller, and the controller before the model that
    // uses it, so each one is destroyed before what it points to. The hold keeps the download in
    // progress until the test cancels it.
    test::ScriptedVideoWork work;
    work.hold = true;
    ManualClock clock;
    VideoDownloadController controller(work.environment(&files, &clock));
    environment.videoDownload = &controller;
    VideoDownloadCardModel video(environment);
    TranscriptionService service{test::transcriptionDependencies()};
    // These are plain pointers into objects local to this test. They must be set before the link
    // model is built from the environment.
    environment.transcription = &service.status();
    environment.transcriptionJobs = &service.jobs();
    LinkDownloadCardModel link(environment);
    {
        // The inner scope takes this view down before the second harness is made, so the two never
        // exist together.
        test::ViewHarness harness;
        QQuickItem* card = load(harness, "LinkDownloadCard", "LinkDownloadCardModel", link);
        ASSERT_NE(card, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(card->isVisible());
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }

    test::ViewHarness harness;
    QQuickItem* card = load(harness, "VideoDownloadCard", "VideoDownloadCardModel", video);
    ASSERT_NE(card, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    // load() finds the card by name even while it is hidden. Starting hidden makes the download
    // below a change on a view that is already loaded.
    EXPECT_FALSE(card->isVisible());
    controller.download(QUrl(QStringLiteral("https://example.com/clip")),
                        {-1, QStringLiteral("Best available"), MediaDownloader::VideoFormat::Kind::video, std::nullopt});
    // The download reports through the event loop, so the test pumps events until the model offers
    // Cancel, then lets the view catch up before looking at it.
    ASSERT_TRUE(QM_PUMP_UNTIL(video.cancelShown()));
    harness.settle();
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(isShown(card, "cancelButton"));
    keepPicture(harness.grab(), pictureName(QStringLiteral("video-download")));
    // Ends the held download and waits until the model has hidden its card, so nothing is still in
    // progress when the local objects are destroyed.
    controller.cancel();
    ASSERT_TRUE(QM_PUMP_UNTIL(!video.shown()));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two themes and three languages run each test six times. The suffix joins them with an
// underscore, as in "dark_en", because GoogleTest accepts just letters, digits and underscores in
// parameter names.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ActivityCardViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

} // namespace
} // namespace qm
