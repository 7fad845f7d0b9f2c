// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/AppDelegate.h"

#include "app/desktop/ApplicationShell.h"
#include "app/tray/MenuBarController.h"
#include "app/desktop/WindowChrome.h"
#include "core/AppContext.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "base/MainThread.h"

#include <QPointer>

namespace qm {

// Answers quit requests and runs the shutdown behind them: flush the notes, ask the user if that
// fails, then shut the language model down. The steps hand over through callbacks posted to the
// main thread, each holding a QPointer so that a late one finds a deleted delegate as null. The
// running and complete flags keep a second request from starting a second sequence. The closing
// signal comes back to the handler connected here, which terminates the shell only if
// `requestQuit` is waiting for it.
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
    // Tested before the running flag, which stays true after a successful run; in the other order
    // a finished shutdown would keep answering `terminateLater`.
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
        // Only this flag lets the final signal end the process. A caller that uses
        // `applicationShouldTerminate` directly gets the signal and has to act on it itself.
        m_quitPending = true;
        break;
    case TerminateReply::terminateCancel:
        break;
    }
}

void AppDelegate::requestSessionQuit()
{
    // Set before the request, so that `notesNotSaved` sees it if the flush fails. It is not
    // cleared afterwards.
    m_sessionQuit = true;
    requestQuit();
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
        notesNotSaved();
        return;
    }
    shutDownEngine();
}

// Notes that cannot be saved (a full disk, a read-only folder, a passage gone)
// would otherwise cancel every quit. The user chooses: Cancel keeps the edits
// pending and the application running, Quit Anyway gives them up.
void AppDelegate::notesNotSaved()
{
    if (m_sessionQuit) {
        quitWithoutNotes();
        return;
    }
    QPointer<AppDelegate> self(this);
    m_shell.confirmDestructive(
        localized(QStringLiteral("Notes could not be saved.")),
        localized(QStringLiteral("Your edits are kept in the app. Cancel to retry saving, or quit and lose the unsaved edits.")),
        localized(QStringLiteral("Cancel")), localized(QStringLiteral("Quit Anyway")), [self](bool quitAnyway) {
            if (!self)
                return;
            if (quitAnyway) {
                self->quitWithoutNotes();
                return;
            }
            // Cancel reopens the way for a later quit, which starts again with a new flush. The
            // signal below also clears `m_quitPending`, so this request is over.
            self->m_nativeShutdownRunning = false;
            emit self->replyToApplicationShouldTerminate(false);
        });
}

void AppDelegate::quitWithoutNotes()
{
    QuillmarshLog::app.error(
        QStringLiteral("Quitting with %1 unsaved research note edits").arg(m_context.notes->unsavedEditCount()));
    shutDownEngine();
}

void AppDelegate::shutDownEngine()
{
    m_context.languageModel->prepareForTermination();
    m_context.pressureMonitor->stop();
    QPointer<AppDelegate> self(this);
    auto finished = [self] {
        postToMainThread([self] {
            if (!self)
                return;
            // Raised before the signal, so a slot that asks again during the emit gets
            // `terminateNow`.
            self->m_nativeShutdownComplete = true;
            emit self->replyToApplicationShouldTerminate(true);
        });
    };
    m_context.languageModel->shutdown(finished);
}

void AppDelegate::applicationWillTerminate()
{
    // Connected to the application's `aboutToQuit`, which can come without the quit sequence, so
    // the stop in `shutDownEngine` is repeated here.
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
