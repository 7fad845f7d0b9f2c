// SPDX-License-Identifier: GPL-3.0-or-later
// The application as its entry point builds it, with each top-level window
// opened and closed once before it quits through its own Quit command. The
// exit status is the one the application's quit gives; a fault on the way
// out ends the process by its signal instead.
#include "app/application/LanterwickApp.h"

#include "core/roles/AskBarControl.h"
#include "health/view/HelpWindow.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceWindow.h"

#include <QApplication>
#include <QQuickView>
#include <QQuickWindow>
#include <memory>
#include <QTimer>


#include <cstdio>

namespace {

// Opens and closes Help & Feedback, the research workspace and the Ask panel;
// false, with the reason on standard error, when one of them cannot be opened.
bool openAndCloseEachWindow(qm::LanterwickApp& app)
{
    auto help = std::dynamic_pointer_cast<qm::HelpWindow>(app.context().helpWindow);
    if (!help) {
        std::fputs("no Help & Feedback window in this build\n", stderr);
        return false;
    }
    app.showHelpAndFeedback();
    if (!help->view() || !help->view()->isVisible()) {
        std::fputs("Help & Feedback did not open\n", stderr);
        return false;
    }
    help->view()->close();

    qm::ResearchStore* store = qm::ResearchStore::shared();
    if (!store) {
        std::fputs("no research store\n", stderr);
        return false;
    }
    qm::ResearchWorkspaceWindow::open(*store);
    if (!qm::ResearchWorkspaceWindow::window()) {
        std::fputs("the research workspace did not open\n", stderr);
        return false;
    }
    qm::ResearchWorkspaceWindow::window()->close();

    if (!app.context().askBar || !app.context().askBar->showPanel()) {
        std::fputs("the Ask panel did not open\n", stderr);
        return false;
    }
    app.context().askBar->closePanel();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setOrganizationDomain(QStringLiteral("korventhal.com"));
    qm::LanterwickApp app;
    if (!app.showMainWindow())
        return 2;
    int status = 0;
    QTimer::singleShot(0, &app, [&app, &status] {
        if (!openAndCloseEachWindow(app)) {
            status = 3;
            QApplication::exit(status);
            return;
        }
        app.quit();
    });
    const int quitStatus = QApplication::exec();
    return status != 0 ? status : quitStatus;
}
