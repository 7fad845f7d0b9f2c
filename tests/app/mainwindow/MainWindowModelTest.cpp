// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "core/MenuBarNotifications.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks how a window model starts, how its navigation reacts to section changes, and how sections
// and settings panes map to and from text. The first two tests build the model from a fixture's
// environment, drive it through navigation(), and read the outcome from the model, from signals or
// from calls the fixture recorded. The fixture is declared before the model, so it is destroyed
// after it. The last test needs no window and calls the lookup functions directly.
TEST(MainWindowModel, StartsOnHomeWithNothingStagedAndSignalsOnlyRealChanges)
{
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    EXPECT_EQ(model.navigation()->selectedNav(), QuillmarshNav::home);
    EXPECT_EQ(model.navigation()->settingsInitialSection(), SettingsSection::general);
    EXPECT_FALSE(model.stagedJob()->isShown());
    EXPECT_TRUE(model.stagedJob()->pendingJobURLs().isEmpty());

    QSignalSpy spy(model.navigation(), &WindowNavigation::selectedNavChanged);
    model.navigation()->setSelectedNav(QuillmarshNav::library);
    // Selecting the section that is already selected must stay silent, so two calls give one
    // signal.
    model.navigation()->setSelectedNav(QuillmarshNav::library);
    EXPECT_EQ(spy.count(), 1);
}

TEST(MainWindowModel, OpeningSubtitlesHandsOverTheServiceEveryTimeAndModelsOpensItsPane)
{
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    QVariantMap posted;
    // The window model is the context: the connection ends with the test.
    QObject::connect(&fixture.notifications, &MenuBarNotifications::ostrelSettingsSection, &model,
                     [&](const QVariantMap& info) { posted = info; });

    model.navigation()->selectSection(QuillmarshNav::library);
    // Library comes first to show that attaching belongs to subtitles and not to section changes
    // in general.
    EXPECT_TRUE(fixture.liveCaptions->calls().isEmpty());
    model.navigation()->selectSection(QuillmarshNav::subtitles);
    // selectSection acts on each request, even when subtitles is already selected, hence two
    // attach calls for a single change of section.
    model.navigation()->selectSection(QuillmarshNav::subtitles);
    EXPECT_EQ(fixture.liveCaptions->calls().count(u"liveCaptions.attach"_qs), 2);
    EXPECT_EQ(model.navigation()->selectedNav(), QuillmarshNav::subtitles);

    model.navigation()->openModelsAndQuality();
    EXPECT_EQ(model.navigation()->selectedNav(), QuillmarshNav::settings);
    EXPECT_EQ(model.navigation()->settingsInitialSection(), SettingsSection::models);
    // The pane also goes out as a notification, as raw text under "section".
    EXPECT_EQ(posted.value(u"section"_qs).toString(), u"models"_qs);
    model.navigation()->returnHome();
    EXPECT_EQ(model.navigation()->selectedNav(), QuillmarshNav::home);
}

TEST(QuillmarshNav, RawValuesMatchExactlyAndHomeFollowsTheAssistantSwitch)
{
    EXPECT_EQ(navFromRawValue(QStringLiteral("home")), QuillmarshNav::home);
    EXPECT_EQ(navFromRawValue(QStringLiteral("record")), QuillmarshNav::record);
    // Matching is case-sensitive, and "dictate" fails because it is a screen name: the raw value
    // of that section is "record".
    EXPECT_EQ(navFromRawValue(QStringLiteral("Home")), std::nullopt);
    EXPECT_EQ(navFromRawValue(QStringLiteral("dictate")), std::nullopt);
    EXPECT_EQ(navTitle(QuillmarshNav::home, true), u"Assistant"_qs);
    EXPECT_EQ(navTitle(QuillmarshNav::home, false), u"Home"_qs);
    EXPECT_EQ(navScreenName(QuillmarshNav::home, false), u"home"_qs);
    EXPECT_EQ(navScreenName(QuillmarshNav::record, true), u"dictate"_qs);
    EXPECT_EQ(settingsSectionFromRawValue(QStringLiteral("models")), SettingsSection::models);
    EXPECT_EQ(settingsSectionFromRawValue(QStringLiteral("Models")), std::nullopt);
}

} // namespace
} // namespace qm
