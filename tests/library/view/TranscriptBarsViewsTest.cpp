// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/view/DetailEnvironment.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/LibraryViewModule.h"
#include "library/view/PlayerBarModel.h"
#include "library/view/TranscriptActionsModel.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeExportSaveDialog.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"
#include "support/fakes/FakeTranscriptFileReveal.h"
#include "support/fakes/FakeTranscriptPlayback.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <tuple>

namespace qm {
namespace {

const QStringList moduleImports{QStringLiteral("Quillmarsh.Ui"), QStringLiteral("Quillmarsh.Library")};

using test::keepPicture;

class EditableDetail : public HistoryDetailViewModel {
public:
    using HistoryDetailViewModel::HistoryDetailViewModel;
    using HistoryDetailViewModel::setEditing;
};

HistoryItem fixtureItem()
{
    HistoryItem item;
    item.sourceName = QStringLiteral("weekly-sync.m4a");
    item.language = QStringLiteral("en");
    item.audioPath = QStringLiteral("/recordings/weekly-sync.m4a");
    item.text = QStringLiteral("We met on Monday and agreed to ship the release on Friday after the last review.");
    HistorySegment segment;
    segment.start = 0;
    segment.end = 4;
    segment.text = item.text;
    item.segments = {segment};
    return item;
}

// The detail, its fakes and both bars' view models, declared before a harness.
struct Bars {
    Bars()
    {
        detail.setItem(fixtureItem());
        files.setHasFile(detail.item()->id, true);
        player.setLoaded(754, 312);
    }
    HistoryDetailEnvironment environment()
    {
        HistoryDetailEnvironment result;
        result.readAloud = &speech;
        result.transcriptFiles = &files;
        result.saveDialog = &dialog;
        result.playback = &player;
        return result;
    }

    test::FakeSpeechSynthesizerControl speech;
    test::FakeTranscriptFileReveal files;
    test::FakeExportSaveDialog dialog;
    test::FakeTranscriptPlayback player;
    ManualClock findClock;
    EditableDetail detail{test::detailEnvironment(findClock)};
    TranscriptActionsModel actions{detail, environment()};
    PlayerBarModel playerBar{detail, environment()};
};

QQuickItem* loadBar(test::ViewHarness& harness, Bars& bars, qreal width, const QString& theme = QStringLiteral("dark"))
{
    LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme);
    QQuickItem* bar = harness.load(QStringLiteral("TranscriptActionBar"),
                                   {{QStringLiteral("viewModel"), QVariant::fromValue(&bars.actions)}}, moduleImports);
    if (bar != nullptr) {
        harness.window().resize(int(width) + 24, 420);
        bar->setPosition({12, 12});
        bar->setWidth(width);
        harness.settle();
    }
    return bar;
}

QQuickItem* loadPlayer(test::ViewHarness& harness, Bars& bars, const QString& theme = QStringLiteral("dark"))
{
    LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme);
    QQuickItem* bar = harness.load(QStringLiteral("PlayerBar"),
                                   {{QStringLiteral("viewModel"), QVariant::fromValue(&bars.playerBar)}}, moduleImports);
    if (bar != nullptr) {
        harness.window().resize(664, 66);
        bar->setPosition({12, 12});
        bar->setWidth(640);
        harness.settle();
    }
    return bar;
}

bool shown(QQuickItem* root, const QString& name)
{
    QQuickItem* item = test::findNamed(root, name);
    return item != nullptr && item->isVisible();
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

struct BarState {
    const char* name;
    qreal width;
    std::function<void(Bars&)> set;
};

const BarState barStates[] = {
    {"full", 1320, [](Bars&) {}},
    {"full-speaking", 1320, [](Bars& b) { b.speech.setSpeaking(true); }},
    {"full-editing", 1320, [](Bars& b) { b.detail.setEditing(true); }},
    {"compact", 460, [](Bars&) {}},
    {"compact-editing", 460, [](Bars& b) { b.detail.setEditing(true); }},
};

class TranscriptBarsViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language()); }
};

TEST_P(TranscriptBarsViewsTest, TheActionBarLoadsInEachStateWithoutAWarning)
{
    for (const BarState& state : barStates) {
        SCOPED_TRACE(state.name);
        Bars bars;
        state.set(bars);
        test::ViewHarness harness;
        QQuickItem* bar = loadBar(harness, bars, state.width, theme());
        ASSERT_NE(bar, nullptr) << harness.warnings().join(u'\n').toStdString();
        ASSERT_TRUE(QM_PUMP_UNTIL(bars.actions.revealShown()));
        harness.settle();

        const bool compact = QString::fromLatin1(state.name).startsWith(u"compact");
        QQuickItem* form = test::findNamed(bar, compact ? QStringLiteral("compactActionBar") : QStringLiteral("fullActionBar"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible()) << "full bar needs " << test::findNamed(bar, QStringLiteral("fullActionBar"))->implicitWidth();
        const bool editing = bars.detail.isEditing();
        EXPECT_EQ(shown(form, QStringLiteral("saveButton")), editing);
        EXPECT_EQ(shown(form, QStringLiteral("cancelButton")), editing);
        EXPECT_EQ(shown(form, QStringLiteral("editButton")), !editing);
        EXPECT_EQ(test::findNamed(form, QStringLiteral("copyButton"))->isEnabled(), !editing);
        EXPECT_EQ(test::findNamed(form, QStringLiteral("deleteButton"))->isEnabled(), !editing);
        if (!compact) {
            EXPECT_TRUE(shown(form, QStringLiteral("dubButton")));
            EXPECT_TRUE(shown(form, QStringLiteral("revealButton")));
            EXPECT_EQ(test::findNamed(form, QStringLiteral("exportButton"))->isEnabled(), !editing);
        } else {
            EXPECT_TRUE(test::findNamed(form, QStringLiteral("moreButton"))->isEnabled());
        }
        keepPicture(harness.grab(), QStringLiteral("action-bar-%1-%2-%3").arg(QLatin1String(state.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

TEST_P(TranscriptBarsViewsTest, TheExportFailureAlertAndThePlayerBarLoadWithoutAWarning)
{
    {
        Bars bars;
        test::ViewHarness harness;
        QQuickItem* bar = loadBar(harness, bars, 1320, theme());
        ASSERT_NE(bar, nullptr) << harness.warnings().join(u'\n').toStdString();
        harness.window().resize(1344, 420);
        bars.actions.exportAs(0);
        bars.dialog.choose(QStringLiteral("/nonexistent-folder/weekly-sync.m4a.txt"));
        ASSERT_TRUE(QM_PUMP_UNTIL(bars.actions.exportFailureShown()));
        harness.settle();
        auto* alert = test::findNamed<QObject>(bar, QStringLiteral("exportFailureAlert"));
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(QM_PUMP_UNTIL(alert->property("opened").toBool()));
        keepPicture(harness.grab(), QStringLiteral("export-failure-%1-%2").arg(theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
    {
        Bars bars;
        test::ViewHarness harness;
        QQuickItem* player = loadPlayer(harness, bars, theme());
        ASSERT_NE(player, nullptr) << harness.warnings().join(u'\n').toStdString();
        EXPECT_TRUE(player->isVisible());
        keepPicture(harness.grab(), QStringLiteral("player-bar-%1-%2").arg(theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, TranscriptBarsViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

class TranscriptBarsInteractionTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en")); }
};

TEST_F(TranscriptBarsInteractionTest, TheExportMenuOffersTheFormatsAndAChoiceOpensTheSaveDialog)
{
    Bars bars;
    test::ViewHarness harness;
    QQuickItem* bar = loadBar(harness, bars, 1320);
    ASSERT_NE(bar, nullptr) << harness.warnings().join(u'\n').toStdString();
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(test::findNamed(bar, QStringLiteral("exportButton"))));
    harness.settle();
    QQuickItem* vtt = test::findNamed(harness.window().contentItem(), QStringLiteral("exportFormat-3"));
    ASSERT_NE(vtt, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(vtt->isVisible() && vtt->width() > 0));
    keepPicture(harness.grab(), QStringLiteral("export-menu"));
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(vtt));
    EXPECT_EQ(bars.dialog.asked, 1);
    EXPECT_EQ(bars.dialog.last.proposedName, QStringLiteral("weekly-sync.m4a.vtt"));
    bars.dialog.cancel();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(TranscriptBarsInteractionTest, WhileEditingTheMoreMenuOpensWithEveryItemDisabled)
{
    Bars bars;
    bars.detail.setEditing(true);
    test::ViewHarness harness;
    QQuickItem* bar = loadBar(harness, bars, 460);
    ASSERT_NE(bar, nullptr) << harness.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(QM_PUMP_UNTIL(bars.actions.revealShown()));
    QQuickItem* more = test::findNamed(test::findNamed(bar, QStringLiteral("compactActionBar")), QStringLiteral("moreButton"));
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(more));
    harness.settle();
    QQuickItem* content = harness.window().contentItem();
    for (const char* name : {"moreDub", "moreReadAloud", "moreMeetingBrief", "moreReveal"}) {
        SCOPED_TRACE(name);
        QQuickItem* item = test::findNamed(content, QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(QM_PUMP_UNTIL(item->isVisible()));
        EXPECT_FALSE(item->isEnabled());
    }
    keepPicture(harness.grab(), QStringLiteral("more-menu-editing"));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(TranscriptBarsInteractionTest, ArrowKeysOnTheFocusedScrubberStepThePlayer)
{
    Bars bars;
    bars.player.setLoaded(60, 30, true);
    test::ViewHarness harness;
    QQuickItem* player = loadPlayer(harness, bars);
    ASSERT_NE(player, nullptr) << harness.warnings().join(u'\n').toStdString();
    QQuickItem* scrubber = test::findNamed(player, QStringLiteral("scrubber"));
    ASSERT_NE(scrubber, nullptr);
    scrubber->forceActiveFocus();
    ASSERT_TRUE(scrubber->hasActiveFocus());
    QTest::keyClick(&harness.window(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(bars.player.currentTime(), 33);
    QTest::keyClick(&harness.window(), Qt::Key_Left);
    QTest::keyClick(&harness.window(), Qt::Key_Left);
    EXPECT_DOUBLE_EQ(bars.player.currentTime(), 27);

    // A clip without a length takes the focus away, and arrows do nothing.
    bars.player.setLoaded(0);
    harness.settle();
    EXPECT_FALSE(scrubber->activeFocusOnTab());
    EXPECT_FALSE(scrubber->hasActiveFocus());
    bars.player.clearCalls();
    QTest::keyClick(&harness.window(), Qt::Key_Right);
    EXPECT_THAT(bars.player.calls(), ::testing::IsEmpty());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm
