// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/SettingsSectionRequest.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/HistoryItem.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/LibraryEditingState.h"
#include "library/view/LibraryViewModule.h"
#include "llm/MeetingAssistant.h"
#include "llm/view/LlmViewModule.h"
#include "llm/view/MeetingBriefSheetWiring.h"
#include "llm/view/MeetingSummaryViewModel.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"
#include "llm/HeldGenerations.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace qm {
namespace {

using test::HeldGenerations;
using test::keepPicture;

const QString transcript = u"[Speaker A] We agreed to ship the new release on Friday after the review.\n"
                           u"[Speaker B] I will write the notes by Thursday."_qs;
const QString brief = u"## Summary\nThe team agreed to ship on Friday.\n\n## Key points\n- Review first\n\n"
                      u"## Decisions\n- Ship on Friday\n\n## Action items\n- B — write the notes — Thursday"_qs;

// The assistant over held generations, the sheet's view model over it.
struct BriefStates {
    InMemoryUserDefaults defaults;
    HeldGenerations held;
    test::FakeSpeechSynthesizerControl speech;
    MeetingAssistant assistant{held.generate(), defaults};
    MeetingSummaryViewModel sheet{assistant, &speech, defaults};

    void reply(const QString& text)
    {
        HeldGenerations::reply(held.calls.back(), text);
        ASSERT_TRUE(QM_PUMP_UNTIL(assistant.state() == MeetingAssistant::State::done));
    }
};

struct StateCase {
    const char* name;
    std::function<void(BriefStates&)> arrange;
    bool showsActions;
};

const StateCase stateCases[] = {
    {"idle", [](BriefStates&) {}, false},
    {"working", [](BriefStates& s) { s.assistant.summarize(transcript, u"Release sync.m4a"_qs); }, false},
    {"done",
     [](BriefStates& s) {
         s.assistant.summarize(transcript, u"Release sync.m4a"_qs);
         s.reply(brief);
     },
     true},
    {"done-beginning-only",
     [](BriefStates& s) {
         s.assistant.summarize(transcript + QString(60000, u' ') + transcript.repeated(800), u"All-hands"_qs);
         s.reply(brief.repeated(6));
     },
     true},
    {"failed",
     [](BriefStates& s) {
         s.assistant.summarize(transcript, QString());
         HeldGenerations::fail(s.held.calls.back(), std::make_exception_ptr(std::runtime_error("decode failed")));
         ASSERT_TRUE(QM_PUMP_UNTIL(s.assistant.state() == MeetingAssistant::State::failed));
     },
     false},
    // No language model: the failure offers the pane that downloads it.
    {"failed-no-model",
     [](BriefStates& s) {
         setSettingsSectionAvailable(u"models"_qs);
         s.assistant.summarize(transcript, u"Release sync.m4a"_qs);
         HeldGenerations::fail(s.held.calls.back(), std::make_exception_ptr(std::runtime_error(
                                                        failureCauseKey(FailureCause::noModel).toStdString())));
         ASSERT_TRUE(QM_PUMP_UNTIL(s.assistant.state() == MeetingAssistant::State::failed));
     },
     false},
};

class MeetingSummaryViewsTest : public ::testing::TestWithParam<const char*> {
protected:
    QString theme() const { return QString::fromLatin1(GetParam()); }
};

// Every state in both themes and the three languages loads without a warning;
// Copy and Read aloud stand in the footer of a finished brief only.
TEST_P(MeetingSummaryViewsTest, EveryStateLoadsWithoutAWarningInEveryLanguage)
{
    for (const StateCase& view : stateCases) {
        for (const char* language : {"en", "ru", "es"}) {
            SCOPED_TRACE(view.name);
            SCOPED_TRACE(language);
            UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(language));
            BriefStates states;
            view.arrange(states);
            test::ViewHarness harness;
            LlmViewModule::prepareEngine(harness.engine(), &harness.appearance());
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
            QQuickItem* item = harness.load(u"MeetingSummaryView"_qs, {{u"viewModel"_qs, QVariant::fromValue(&states.sheet)}},
                                            {u"Quillmarsh.Llm"_qs, u"Quillmarsh.Ui"_qs});
            ASSERT_NE(item, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
            harness.settle();
            EXPECT_GE(item->width(), 560);
            EXPECT_GE(item->height(), 480);
            EXPECT_EQ(test::findNamed(item, u"copyButton"_qs)->isVisible(), view.showsActions);
            EXPECT_EQ(test::findNamed(item, u"readAloudButton"_qs)->isVisible(), view.showsActions);
            EXPECT_EQ(test::findNamed(item, u"openModelsButton"_qs)->isVisible(),
                      QLatin1String(view.name) == QLatin1String("failed-no-model"));
            const QStringList texts = test::shownTexts(item);
            const QString title = QLatin1String(language) == QLatin1String("ru")   ? u"Сводка встречи"_qs
                                  : QLatin1String(language) == QLatin1String("es") ? u"Resumen de la reunión"_qs
                                                                                   : u"Meeting brief"_qs;
            EXPECT_TRUE(texts.contains(title)) << texts.join(u" | "_qs).toStdString();
            // The brief is written locally: the footer never speaks of remote engines.
            EXPECT_EQ(test::findNamed(item, u"engineNote"_qs)->property("text").toString(),
                      localized(u"Local AI · the transcript stays on this computer"_qs));
            const QImage picture = harness.grab();
            EXPECT_FALSE(picture.isNull());
            if (QLatin1String(language) != QLatin1String("es"))
                keepPicture(picture, u"meeting-brief-%1-%2-%3"_qs.arg(QLatin1String(view.name), theme(),
                                                                      QLatin1String(language)));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

INSTANTIATE_TEST_SUITE_P(Themes, MeetingSummaryViewsTest, ::testing::Values("dark", "light"));

// The sheet as the transcript detail presents it, over the real assistant:
// the detail starts the brief, the sheet follows it, and closing the sheet
// (its button or Escape) stops a brief still being written.
class MeetingBriefInTheDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
        wireMeetingBriefSheet(assistant, &speech, defaults);
        HistoryDetailEnvironment environment;
        environment.editing = &editing;
        environment.clock = &findClock;
        environment.meetingBrief = &assistant;
        detail = std::make_unique<HistoryDetailViewModel>(environment);
        item.sourceName = u"Release sync.m4a"_qs;
        item.text = transcript;
        detail->setItem(item);
        LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
        view = harness.load(u"HistoryDetailView"_qs,
                            {{u"viewModel"_qs, QVariant::fromValue(detail.get())}, {u"width"_qs, 900}, {u"height"_qs, 760}},
                            {u"Quillmarsh.Library"_qs, u"Quillmarsh.Ui"_qs});
        ASSERT_NE(view, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
        harness.settle();
    }
    void TearDown() override { EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()); }

    QObject* popup() { return test::findNamed<QObject>(view, u"meetingBriefSheet"_qs); }
    QQuickItem* inSheet(const QString& name) { return test::findNamed(harness.window().contentItem(), name); }
    QStringList sheetTexts() { return test::shownTexts(inSheet(u"meetingBriefLoader"_qs)); }
    void click(QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
        harness.settle();
    }

    InMemoryUserDefaults defaults;
    HeldGenerations held;
    test::FakeSpeechSynthesizerControl speech;
    MeetingAssistant assistant{held.generate(), defaults};
    LibraryEditingState editing;
    ManualClock findClock;
    HistoryItem item;
    std::unique_ptr<HistoryDetailViewModel> detail;
    test::ViewHarness harness;
    QQuickItem* view = nullptr;
};

TEST_F(MeetingBriefInTheDetailTest, TheDetailShowsTheBriefAsItIsWritten)
{
    EXPECT_NE(detail->meetingBriefSheetViewModel(), nullptr);
    detail->openMeetingBrief();
    harness.settle();
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(popup()->property("opened").toBool());
    EXPECT_FALSE(test::findNamed<QObject>(view, u"meetingBriefPlaceholder"_qs)->property("opened").toBool());
    ASSERT_EQ(held.calls.size(), 1u);
    EXPECT_EQ(held.calls[0].request.prompt, u"TRANSCRIPT:\n\n"_qs + transcript);
    EXPECT_TRUE(sheetTexts().contains(u"Analyzing transcript…"_qs)) << sheetTexts().join(u" | "_qs).toStdString();
    EXPECT_TRUE(sheetTexts().contains(u"Release sync.m4a"_qs));
    keepPicture(harness.grab(), u"meeting-brief-in-detail-working"_qs);

    HeldGenerations::reply(held.calls[0], brief);
    ASSERT_TRUE(QM_PUMP_UNTIL(assistant.state() == MeetingAssistant::State::done));
    harness.settle();
    EXPECT_EQ(inSheet(u"resultText"_qs)->property("text").toString(), brief);
    ASSERT_TRUE(inSheet(u"copyButton"_qs)->isVisible());
    keepPicture(harness.grab(), u"meeting-brief-in-detail-done"_qs);

    click(inSheet(u"readAloudButton"_qs));
    EXPECT_EQ(speech.calls(), QStringList{u"readAloud.speak(%1|)"_qs.arg(brief)});

    // Closing a finished brief keeps it: the close button, then the sheet again.
    click(inSheet(u"closeButton"_qs));
    EXPECT_FALSE(detail->showMeetingBrief());
    EXPECT_FALSE(popup()->property("opened").toBool());
    EXPECT_EQ(assistant.state(), MeetingAssistant::State::done);
}

TEST_F(MeetingBriefInTheDetailTest, EscapeClosesTheSheetAndStopsTheBrief)
{
    detail->openMeetingBrief();
    harness.settle();
    ASSERT_TRUE(popup()->property("opened").toBool());
    ASSERT_EQ(held.calls.size(), 1u);

    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.settle();
    EXPECT_FALSE(detail->showMeetingBrief());
    EXPECT_FALSE(popup()->property("opened").toBool());
    EXPECT_TRUE(held.calls[0].stop.stop_requested());
    EXPECT_EQ(assistant.state(), MeetingAssistant::State::idle);

    // The stopped brief's late reply changes nothing; the next opening starts afresh.
    HeldGenerations::reply(held.calls[0], u"late"_qs);
    test::drainMainThread();
    EXPECT_EQ(assistant.state(), MeetingAssistant::State::idle);
    EXPECT_TRUE(assistant.result().isEmpty());
    detail->openMeetingBrief();
    harness.settle();
    EXPECT_TRUE(popup()->property("opened").toBool());
    EXPECT_EQ(held.calls.size(), 2u);
    EXPECT_TRUE(sheetTexts().contains(u"Analyzing transcript…"_qs));
}

} // namespace
} // namespace qm
