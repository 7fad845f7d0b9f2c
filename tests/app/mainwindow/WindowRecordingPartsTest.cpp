// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "app/sections/DetailColumnParts.h"
#include "app/sections/RecordSection.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

const QStringList windowImports{QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")};

// The main window with the record section, the home status strip and the
// read-aloud bar registered as the application's wiring does.
class WindowRecordingPartsTest : public ::testing::Test {
protected:
    WindowRecordingPartsTest()
    {
        registerDetailColumnParts(window);
        registerRecordSection(window);
    }
    void TearDown() override
    {
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        test::drainMainThread();
    }
    QQuickItem* load() { return load(window); }
    QQuickItem* load(MainWindowModel& shown)
    {
        MainWindowModule::prepareEngine(harness.engine());
        QQuickItem* item = harness.load(QStringLiteral("MainWindowView"),
                                        {{QStringLiteral("viewModel"), QVariant::fromValue(&shown)}}, windowImports);
        harness.settle();
        return item;
    }
    QQuickItem* named(const char* name) { return test::findNamed(harness.window().contentItem(), QString::fromLatin1(name)); }

    test::MainWindowFixture fixture;
    MainWindowModel window{fixture.environment()};
    // A window of a test's own, shown instead of `window`; it outlives the views.
    std::unique_ptr<MainWindowModel> other;
    test::ViewHarness harness;
};

TEST_F(WindowRecordingPartsTest, HomeShowsTheStripOnlyWhileItHasSomethingToSay)
{
    ASSERT_NE(load(), nullptr) << harness.warnings().join(u'\n').toStdString();
    QQuickItem* spot = named("homeStatusStripSpot");
    ASSERT_NE(spot, nullptr);
    // Nothing to say: the strip takes no space.
    EXPECT_EQ(spot->height(), 0);

    fixture.dictation->setPermissions(true, false);
    ASSERT_TRUE(QM_PUMP_UNTIL(spot->height() > 60));
    QQuickItem* title = named("permissionTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), u"Hotkeys are off: Quillmarsh needs Accessibility"_qs);

    // Only home carries the strip.
    window.navigation()->setSelectedNav(QuillmarshNav::record);
    ASSERT_TRUE(QM_PUMP_UNTIL(!spot->isVisible()));
    // Nothing is read aloud: the bar's place stays empty.
    EXPECT_FALSE(named("readAloudBarSpot")->isVisible());
}

TEST_F(WindowRecordingPartsTest, WhileSomethingIsReadAloudTheBarLoadsInItsPlace)
{
    auto readAloud = std::make_shared<test::FakeSpeechSynthesizerControl>();
    MainWindowEnvironment environment = fixture.environment();
    environment.readAloud = readAloud;
    other = std::make_unique<MainWindowModel>(environment);
    registerDetailColumnParts(*other);
    ASSERT_NE(load(*other), nullptr) << harness.warnings().join(u'\n').toStdString();
    EXPECT_EQ(named("readAloudBar"), nullptr);

    readAloud->setSpeaking(true);
    ASSERT_TRUE(QM_PUMP_UNTIL(named("readAloudBar") != nullptr)) << harness.warnings().join(u'\n').toStdString();
    EXPECT_TRUE(named("readAloudBarSpot")->isVisible());

    // A request that could not be heard keeps the bar, with the reason, after speaking ends.
    SpeechSynthesizerControl::State unheard;
    unheard.lastError = u"No audio output is available to play the voice."_qs;
    unheard.lastRequestUnheard = true;
    readAloud->publish(unheard);
    harness.settle();
    ASSERT_NE(named("readAloudBar"), nullptr);
    EXPECT_EQ(named("voiceLine")->property("text").toString(), *unheard.lastError);
}

TEST_F(WindowRecordingPartsTest, TheRecordSectionShowsItsPaneAndOpensTheAppPicker)
{
    window.navigation()->setSelectedNav(QuillmarshNav::record);
    ASSERT_NE(load(), nullptr) << harness.warnings().join(u'\n').toStdString();
    ASSERT_NE(named("sectionView-record"), nullptr);
    QQuickItem* pick = named("pickAppButton");
    ASSERT_NE(pick, nullptr);
    QMetaObject::invokeMethod(pick, "clicked");
    EXPECT_TRUE(window.showAppAudioPicker());
}

} // namespace
} // namespace qm
