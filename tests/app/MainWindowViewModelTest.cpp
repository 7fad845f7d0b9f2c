// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/MainWindowViewModel.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace qm {
namespace {

MainWindowViewModel::WindowSize windowSize()
{
    return {1180, 760, 1100, 620};
}

TEST(MainWindowViewModel, MenuTitlesFollowTheInterfaceLanguageAndShowAnAmpersandAsWritten)
{
    struct Text {
        QString (MainWindowViewModel::*read)() const;
        const char* english;
        const char* russian;
    };
    const Text texts[] = {
        {&MainWindowViewModel::checkForUpdatesTitle, "Check for Updates…", "Проверить обновления…"},
        {&MainWindowViewModel::quitTitle, "Quit Quillmarsh", "Выйти из Quillmarsh"},
        {&MainWindowViewModel::helpMenuTitle, "Help", "Справка"},
        // A menu reads a single "&" as the mark of a mnemonic.
        {&MainWindowViewModel::helpAndFeedbackTitle, "Help && Feedback", "Помощь и обратная связь"},
    };
    MainWindowViewModel model(windowSize());
    QSignalSpy textsChanged(&model, &MainWindowViewModel::textsChanged);
    for (const Text& text : texts)
        EXPECT_EQ((model.*text.read)(), QString::fromUtf8(text.english));

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    ASSERT_TRUE(QM_PUMP_UNTIL(textsChanged.count() == 1));
    for (const Text& text : texts)
        EXPECT_EQ((model.*text.read)(), QString::fromUtf8(text.russian));
}

TEST(MainWindowViewModel, CommandsReachTheOwnerAndUpdatesOnlyWhenTheyCanBeChecked)
{
    MainWindowViewModel model(windowSize());
    QSignalSpy checks(&model, &MainWindowViewModel::checkForUpdatesRequested);
    QSignalSpy help(&model, &MainWindowViewModel::helpAndFeedbackRequested);
    QSignalSpy quits(&model, &MainWindowViewModel::quitRequested);
    QSignalSpy availability(&model, &MainWindowViewModel::canCheckForUpdatesChanged);

    model.checkForUpdates();
    EXPECT_EQ(checks.count(), 0);
    model.setCanCheckForUpdates(true);
    model.setCanCheckForUpdates(true);
    EXPECT_EQ(availability.count(), 1);
    model.checkForUpdates();
    EXPECT_EQ(checks.count(), 1);

    model.showHelpAndFeedback();
    model.quit();
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(quits.count(), 1);
    EXPECT_EQ(model.defaultWidth(), 1180);
    EXPECT_EQ(model.minimumHeight(), 620);
}

} // namespace
} // namespace qm
