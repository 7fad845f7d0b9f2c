// SPDX-License-Identifier: GPL-3.0-or-later
// The application's tray and menus: the dictations the tray lists, the menu
// commands' titles and the research workspace the menu opens.
#include "AppFixture.h"

#include "core/AppFolders.h"
#include "library/HistoryItemFile.h"
#include "research/view/ResearchWorkspaceViewModel.h"
#include "research/view/ResearchWorkspaceWindow.h"
#include "support/EventLoop.h"
#include "translation/TranslationJobFixture.h"

#include <QDir>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QWindow>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The text a menu shows for an action title: "&x" marks x as the mnemonic and
// is drawn as "x"; "&&" is drawn as one "&".
QString shownMenuText(const QString& title)
{
    QString shown;
    // Steps over an ampersand and keeps whatever follows it, so "&Quit" gives "Quit" and "Help &&
    // Feedback" gives "Help & Feedback". The second of a pair is appended without being examined
    // again. An ampersand at the very end has nothing after it and is kept.
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == u'&' && i + 1 < title.size())
            ++i;
        shown += title[i];
    }
    return shown;
}

// The records are written before the application is constructed, so they are already on disk when
// it looks for its library. The tray has to offer the dictation and the voice memo but not the
// transcribed file.
TEST(LanterwickApp, TheTrayListsTheDictationsOfTheLibraryFoundAtStart)
{
    const QString library = appDataFolder(QStringLiteral("history")) + QStringLiteral("/history");
    ASSERT_TRUE(QDir().mkpath(library));
    const auto record = [&](HistorySource source, const QString& text, int minutesAgo) {
        HistoryItem item;
        // Distinct ages give the items a definite order: the note is one minute old and the memo
        // three, and the newer is expected first.
        item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        item.sourceName = text;
        item.sourceType = source;
        item.model = QStringLiteral("base");
        item.text = text;
        historyfile::writeItemFile(library, item);
    };
    record(HistorySource::dictation, QStringLiteral("Dictated note"), 1);
    record(HistorySource::file, QStringLiteral("Transcribed file"), 2);
    record(HistorySource::voiceMemo, QStringLiteral("Recorded memo"), 3);

    AppFixture fixture;
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    // The lambda below dereferences the menu bar, so it has to exist before the first poll.
    ASSERT_TRUE(QM_PUMP_UNTIL(app.appDelegate().menuBar() != nullptr));
    QStringList pasted;
    const auto listsPasted = [&] {
        // Rebuilt from empty on each call, so polling again cannot list an entry twice.
        pasted.clear();
        for (const auto& entry : app.appDelegate().menuBar()->menuEntries()) {
            if (!entry.representedText.isEmpty())
                pasted << entry.representedText;
        }
        return !pasted.isEmpty();
    };
    // A menu bar alone does not show that the library's items are in it, so this waits for an
    // entry that carries text.
    ASSERT_TRUE(QM_PUMP_UNTIL(listsPasted()));
    EXPECT_EQ(pasted, (QStringList{QStringLiteral("Dictated note"), QStringLiteral("Recorded memo")}));
}

TEST(LanterwickApp, MenuCommandsShowTheirTitlesAsWritten)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    QObject* window = mainWindow(app);
    // Evaluated in the window's own QML context, where the name menuBar resolves. actionAt gives
    // null for a menu item without an action, such as a separator, and those are skipped.
    QQmlExpression titles(qmlContext(window), window, QStringLiteral(
        "(function() { var titles = [];"
        "  for (var m = 0; m < menuBar.count; ++m) {"
        "    var menu = menuBar.menuAt(m);"
        "    for (var i = 0; i < menu.count; ++i) { if (menu.actionAt(i)) titles.push(menu.actionAt(i).text) }"
        "  }"
        "  return titles })()"));
    QStringList shown;
    for (const QString& title : titles.evaluate().toStringList())
        shown << shownMenuText(title);
    // The error state is set by evaluate(), so it can only be checked after the loop has run it.
    ASSERT_FALSE(titles.hasError()) << titles.error().toString().toStdString();
    // Sorted so that the comparison covers which commands there are and their wording, not their
    // place in the menus.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("About Quillmarsh"), QStringLiteral("Check for Updates…"),
                                  QStringLiteral("Help & Feedback"),
                                  QStringLiteral("Quit Quillmarsh"), QStringLiteral("Research Workspace…")}));
}

TEST(LanterwickApp, TheMenusResearchWorkspaceOpensItsWindowOverTheResearchStore)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ASSERT_TRUE(app.showMainWindow());
    QObject* window = mainWindow(app);
    QQmlExpression open(qmlContext(window), window, QStringLiteral("windowModel.showResearchWorkspace()"));
    open.evaluate();
    ASSERT_FALSE(open.hasError()) << open.error().toString().toStdString();
    // Read straight after the call with no events pumped, so the command has to create the window
    // synchronously.
    QQuickWindow* workspace = ResearchWorkspaceWindow::window();
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->transientParent(), qobject_cast<QWindow*>(window));
    auto* viewModel = workspace->property("viewModel").value<ResearchWorkspaceViewModel*>();
    ASSERT_NE(viewModel, nullptr);
    // Turns null when the view model is destroyed, which the raw pointer cannot show. The wait
    // below needs this as well as the window being gone, so a view model that outlives its window
    // fails the test.
    QPointer<ResearchWorkspaceViewModel> closing(viewModel);
    viewModel->closeWorkspace();
    ASSERT_TRUE(QM_PUMP_UNTIL(ResearchWorkspaceWindow::window() == nullptr && closing.isNull()));
}

} // namespace
} // namespace qm
