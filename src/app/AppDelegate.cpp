// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"

#include "app/ApplicationShell.h"
#include "app/MenuBarController.h"
#include "app/WindowChrome.h"
#include "core/AppContext.h"
#include "core/Localization.h"
#include "base/MainThread.h"

#include <QPointer>

namespace qm {

AppDelegate::AppDelegate(const AppContext& context, ApplicationShell& shell, QObject* parent)
    : QObject(parent), m_context(context), m_shell(shell)
{
    connect(this, &AppDelegate::replyToApplicationShouldTerminate, this, [this](bool shouldTerminate) {
        const bool pending = std::exchange(m_quitPending, false);
        if (pending && shouldTerminate)
            m_shell.terminate();
    });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::setMenuBar(std::unique_ptr<MenuBarController> menuBar)
{
    m_menuBar = std::move(menuBar);
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    if (m_nativeShutdownComplete)
        return TerminateReply::terminateNow;
    if (m_nativeShutdownRunning)
        return TerminateReply::terminateLater;
    m_nativeShutdownRunning = true;
    // Runs as its own main-thread task; the final answer comes from it.
    QPointer<AppDelegate> self(this);
    postToMainThread([self] {
        if (self)
            self->runShutdownSequence();
    });
    return TerminateReply::terminateLater;
}

void AppDelegate::requestQuit()
{
    switch (applicationShouldTerminate()) {
    case TerminateReply::terminateNow:
        m_shell.terminate();
        break;
    case TerminateReply::terminateLater:
        m_quitPending = true;
        break;
    case TerminateReply::terminateCancel:
        break;
    }
}

void AppDelegate::runShutdownSequence()
{
    QPointer<AppDelegate> self(this);
    m_context.notes->flushPendingEdits([self](bool saved) {
        postToMainThread([self, saved] {
            if (self)
                self->notesSaved(saved);
        });
    });
}

void AppDelegate::notesSaved(bool saved)
{
    if (!saved) {
        m_nativeShutdownRunning = false;
        emit replyToApplicationShouldTerminate(false);
        m_shell.showAlert(localized(QStringLiteral("Notes could not be saved.")),
                          localized(QStringLiteral("Your edits are kept in the app. Retry saving before quitting.")),
                          localized(QStringLiteral("OK")));
        return;
    }
    m_context.languageModel->prepareForTermination();
    m_context.pressureMonitor->stop();
    QPointer<AppDelegate> self(this);
    auto finished = [self] {
        postToMainThread([self] {
            if (!self)
                return;
            self->m_nativeShutdownComplete = true;
            emit self->replyToApplicationShouldTerminate(true);
        });
    };
    m_context.languageModel->shutdown(finished);
}

void AppDelegate::applicationWillTerminate()
{
    m_context.pressureMonitor->stop();
    m_context.speechServer->terminateOwnedServer();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        m_shell.bringMainWindowToFront();
    return true;
}

void AppDelegate::onWindowOpened(QWindow* window)
{
    applyKeyWindowChrome(window);
}

} // namespace qm
