// SPDX-License-Identifier: GPL-3.0-or-later
// No button of the main window does nothing: every pane, shown as a person
// first meets it, is walked button by button, and a real click on each one
// either reaches a controller, opens something or changes what the window
// shows; a switched-off button carries a tooltip that says why.
#include "MainWindowFixture.h"
#include "MainWindowOnScreen.h"
#include "RestoredWindowState.h"
#include "WindowJobs.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ButtonWalk.h"
#include "harness/ViewHarness.h"
#include "library/view/HistoryViewModel.h"
#include "services/view/transcribe/SubtitlesPaneModel.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeFileManager.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

// What a click can change: the calls the fakes behind the window received,
// the open panel's openings, the settings sections asked for, the clipboard,
// the section shown and every text a visible item shows.
struct Effects {
    QStringList calls;
    int openings = 0;
    int settingsRequests = 0;
    QString clipboard;
    QuillmarshNav nav = QuillmarshNav::home;
    QStringList shown;
    bool operator==(const Effects&) const = default;
};

// The texts of the visible items at or below `item` (a hidden popup's
// content does not count, an opened one does).
QStringList visibleTexts(QQuickItem* item)
{
    if (!item->isVisible() || item->opacity() == 0)
        return {};
    QStringList texts;
    for (const char* property : {"text", "title", "placeholderText"})
        if (const QVariant value = item->property(property);
            value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            texts << value.toString();
    // What the item announces: a toggle may say its state only there.
    for (const QObject* child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            for (const char* property : {"name", "description"})
                if (const QString text = child->property(property).toString(); !text.isEmpty())
                    texts << text;
    // A toggle shows its state by its look alone.
    if (item->inherits("QQuickAbstractButton") && item->property("checked").toBool())
        texts << u"checked: "_qs + test::buttonName(item);
    for (QQuickItem* child : item->childItems())
        texts << visibleTexts(child);
    return texts;
}

// The main window over the fixture, every section registered, tall enough
// that each button of a pane is on screen to be clicked.
struct WalkedWindow {
    // Each window starts with an empty library: the test's home is shared.
    struct EmptyLibrary {
        EmptyLibrary() { test::RestoredWindowState::emptyLibrary(); }
    };

    WalkedWindow() : root(test::showMainWindow(harness, window, {1180, 1500})) {}
    ~WalkedWindow() { test::drainMainThread(); }

    template <typename Model>
    Model* section(QuillmarshNav nav) { return qobject_cast<Model*>(window.sections()->viewModel(nav)); }
    // A transcript in the library, as its list and the subtitles pane offer it.
    QString savedItem()
    {
        EXPECT_TRUE(QM_PUMP_UNTIL(!fixture.history->isLoading()));
        HistoryItem item;
        item.sourceName = u"talk.mp3"_qs;
        item.sourceType = HistorySource::file;
        item.text = u"hello there"_qs;
        item.segments = {{0, 1, u"hello there"_qs, std::nullopt, {}}};
        fixture.history->insertAtFront(item);
        EXPECT_TRUE(fixture.history->save(item));
        return item.id.toString(QUuid::WithoutBraces);
    }
    // A file job that fails at once: the fixture's service reads no media.
    void failedJob()
    {
        const QString path = test::homeFile(u"talk.mp3"_qs, "not really sound");
        QSignalSpy staged(window.jobs(), &WindowJobs::stagingFinished);
        window.jobs()->stageMediaURLs({QUrl::fromLocalFile(path)});
        ASSERT_TRUE(staged.wait(10000));
        window.jobs()->startStagedJob();
        ASSERT_TRUE(QM_PUMP_UNTIL(window.jobs()->canStartJob()));
        harness.settle();
    }
    QStringList calls() const
    {
        return fixture.dictation->calls() + fixture.listening->calls() + fixture.liveCaptions->calls() +
               readAloud->calls() + fileManager.calls();
    }
    Effects now()
    {
        return {calls(), fixture.chooser.openings, int(settingsRequests.count()),
                QGuiApplication::clipboard()->text(), window.navigation()->selectedNav(), visibleTexts(harness.window().contentItem())};
    }

    // The window's environment, with a voice to read aloud and a file
    // manager that records what it is asked to open.
    MainWindowEnvironment environment()
    {
        TranscriptWriter::Dependencies writer;
        writer.root = fixture.history->mirrorDirectory();
        writer.fileManager = &fileManager;
        fixture.transcriptWriter = std::make_shared<TranscriptWriter>(writer);
        MainWindowEnvironment env = fixture.environment();
        env.readAloud = readAloud;
        // The panes' links to a settings pane post on the application's
        // notifier; the window listens there too, as in the application.
        env.notifications = &MenuBarNotifications::shared();
        return env;
    }

    EmptyLibrary emptyLibrary;
    test::MainWindowFixture fixture;
    FakeFileManager fileManager;
    std::shared_ptr<test::FakeSpeechSynthesizerControl> readAloud = std::make_shared<test::FakeSpeechSynthesizerControl>();
    MainWindowModel window{environment()};
    QSignalSpy settingsRequests{&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection};
    test::ViewHarness harness;
    QQuickItem* root;
};

// One pane: the section shown, what is done once it shows, whether the
// window around it (sidebar, header) is walked too, and the buttons the walk
// passes over, each for the reason its row gives.
struct PaneCase {
    const char* name;
    QuillmarshNav nav;
    std::function<void(WalkedWindow&)> prepare;
    bool withChrome = false;
    QStringList passedOver = {};
};

const PaneCase paneCases[] = {
    {"home with the sidebar and the header", QuillmarshNav::home, {}, true},
    {"transcribe", QuillmarshNav::transcribe, {}},
    // "Prepare…" opens the model sheet, which a window without the language
    // model (this fixture's) cannot show; the "Custom" chip only marks
    // options chosen by hand, and says so by its look alone.
    {"translate", QuillmarshNav::translate, {}, false, {u"prepareButton"_qs, u"preset-custom"_qs}},
    {"dictate", QuillmarshNav::record, {}},
    {"subtitles with a recording chosen", QuillmarshNav::subtitles,
     [](WalkedWindow& w) { w.section<SubtitlesPaneModel>(QuillmarshNav::subtitles)->choose(w.savedItem()); }},
    {"activity", QuillmarshNav::activity, {}},
    {"transcribe after a failed job", QuillmarshNav::transcribe, [](WalkedWindow& w) { w.failedJob(); }},
    {"activity after a failed job", QuillmarshNav::activity, [](WalkedWindow& w) { w.failedJob(); }},
    {"library with a transcript in its detail", QuillmarshNav::library,
     [](WalkedWindow& w) { w.section<HistoryViewModel>(QuillmarshNav::library)->selectRow(w.savedItem()); }},
    {"settings", QuillmarshNav::settings, {}},
};

// Scrolls every list or pane around `item` so that it is on screen.
void bringIntoView(QQuickItem* item)
{
    for (QQuickItem* holder = item->parentItem(); holder != nullptr; holder = holder->parentItem()) {
        if (!holder->inherits("QQuickFlickable"))
            continue;
        auto* content = holder->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal bottom = top + item->height();
        const qreal shown = holder->property("contentY").toReal();
        if (top < shown || bottom > shown + holder->height())
            holder->setProperty("contentY", qMax(0.0, top - 16));
    }
}

// The window showing `pane`, and the item whose buttons are walked.
QQuickItem* show(WalkedWindow& w, const PaneCase& pane)
{
    EXPECT_TRUE(QM_PUMP_UNTIL(!w.fixture.history->isLoading()));
    w.window.navigation()->setSelectedNav(pane.nav);
    w.harness.settle();
    if (pane.prepare) {
        pane.prepare(w);
        w.harness.settle();
    }
    QQuickItem* content = w.harness.window().contentItem();
    return pane.withChrome ? content : test::findNamed(content, u"sectionView-"_qs + navRawValue(pane.nav));
}

// Each button is tried on a window of its own, as first shown, so what one
// click changes on screen never hides the next button.
TEST(MainWindowButtons, EveryVisibleButtonOfEveryPaneActsOrIsSwitchedOffWithAReason)
{
    const test::RestoredWindowState restored;
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    // As on a computer whose language model cannot run: the assistant is off.
    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), false);
    qsizetype total = 0;
    for (const PaneCase& pane : paneCases) {
        SCOPED_TRACE(pane.name);
        qsizetype walked = 0;
        for (qsizetype index = 0;; ++index) {
            WalkedWindow w;
            ASSERT_NE(w.root, nullptr) << w.harness.warnings().join(u'\n').toStdString();
            // Counted again on each window: a pane may keep what a person
            // chose last (a strip collapsed), which can change its buttons.
            const QList<QQuickItem*> buttons = test::buttonsBelow(show(w, pane));
            if (index >= buttons.size())
                break;
            ++walked;
            QQuickItem* button = buttons.at(index);
            SCOPED_TRACE(test::buttonName(button).toStdString());
            if (pane.passedOver.contains(test::buttonName(button)))
                continue;
            // The row of the section shown, or the option already chosen, is
            // where the person already is.
            if (button->property("isSelected").toBool() || button->property("selected").toBool())
                continue;
            if (!button->isEnabled()) {
                EXPECT_FALSE(test::tooltipOf(button).isEmpty()) << "a switched-off button says why";
                continue;
            }
            bringIntoView(button);
            w.harness.settle();
            const QPointF centre = button->mapToScene({button->width() / 2, button->height() / 2});
            ASSERT_TRUE(w.harness.window().contentItem()->contains(centre)) << "the button lies off the window";
            const Effects before = w.now();
            QTest::mouseClick(&w.harness.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            w.harness.settle();
            EXPECT_FALSE(w.now() == before) << "the click reached nothing";
            EXPECT_THAT(w.harness.warnings(), ::testing::IsEmpty());
        }
        total += walked;
    }
    EXPECT_GT(total, 30);
}

} // namespace
} // namespace qm
