// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/MainWindowViewModel.h"

#include "core/localization/LocalizationTranslator.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

namespace qm {
namespace {

// Checks the main window's view model without opening a window. One test installs the translator
// on the application and reads the same menu texts before and after the stored language changes.
// The other watches four signals of one model with spies while commands are issued with their
// switches off and on. The sizes given here go into that model, which must report 1180 as its
// default width and 620 as its minimum height.
MainWindowViewModel::WindowSize windowSize()
{
    return {1180, 760, 1100, 620};
}

TEST(MainWindowViewModel, MenuTitlesFollowTheInterfaceLanguageAndShowAnAmpersandAsWritten)
{
    // The menu's qsTr texts, as Qt's translation path gives them to menuTitle.
    struct Text {
        const char* source;
        const char* english;
        const char* russian;
    };
    const Text texts[] = {
        {"Check for Updates…", "Check for Updates…", "Проверить обновления…"},
        {"Quit Quillmarsh", "Quit Quillmarsh", "Выйти из Quillmarsh"},
        {"Help", "Help", "Справка"},
        // A menu reads a single "&" as the mark of a mnemonic.
        {"Help & Feedback", "Help && Feedback", "Помощь и обратная связь"},
    };
    LocalizationTranslator::installOnApplication();
    const auto title = [](const Text& text) {
        return MainWindowViewModel::menuTitle(QCoreApplication::translate("Main", text.source));
    };
    for (const Text& text : texts)
        EXPECT_EQ(title(text), QString::fromUtf8(text.english));

    // Only the stored setting changes and nothing is installed again, so the loop below shows that
    // the translator already in place follows the setting.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    for (const Text& text : texts)
        EXPECT_EQ(title(text), QString::fromUtf8(text.russian));
}

TEST(MainWindowViewModel, CommandsReachTheOwnerAndUpdatesOnlyWhenTheyCanBeChecked)
{
    MainWindowViewModel model(windowSize());
    QSignalSpy checks(&model, &MainWindowViewModel::checkForUpdatesRequested);
    QSignalSpy help(&model, &MainWindowViewModel::helpAndFeedbackRequested);
    QSignalSpy quits(&model, &MainWindowViewModel::quitRequested);
    QSignalSpy availability(&model, &MainWindowViewModel::canCheckForUpdatesChanged);

    // A new model cannot check for updates, so this request is dropped and not kept for later: the
    // count after enabling is 1, not 2.
    model.checkForUpdates();
    EXPECT_EQ(checks.count(), 0);
    model.setCanCheckForUpdates(true);
    // Setting the same value again must not announce a change, so two calls give one signal.
    model.setCanCheckForUpdates(true);
    EXPECT_EQ(availability.count(), 1);
    model.checkForUpdates();
    EXPECT_EQ(checks.count(), 1);

    // Help that is not part of the build opens nothing.
    model.showHelpAndFeedback();
    EXPECT_EQ(help.count(), 0);
    model.setCanShowHelpAndFeedback(true);
    model.showHelpAndFeedback();
    model.quit();
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(quits.count(), 1);
    EXPECT_EQ(model.defaultWidth(), 1180);
    EXPECT_EQ(model.minimumHeight(), 620);
}

} // namespace
} // namespace qm
