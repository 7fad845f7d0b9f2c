// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class QWindow;

namespace qm {

class ApplicationShell;
class MenuBarController;
struct AppContext;

// What the application shell does beside its window: the process stays alive
// when the last window closes (the menu-bar item stays), reopening brings the
// main window back, every ordinary window that becomes active gets the
// application's chrome, and quitting runs an orderly sequence that first saves
// the research workspace's pending notes and then shuts the in-process language
// model down. It also keeps the menu-bar item that the runtime activation
// creates. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The answers to a quit request.
    enum class TerminateReply { terminateCancel, terminateNow, terminateLater };
    Q_ENUM(TerminateReply)

    // The quit sequence reaches the notes, the language model, the pressure
    // monitor and the speech server through `context`; `context` and `shell`
    // outlive the delegate.
    AppDelegate(const AppContext& context, ApplicationShell& shell, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The quit sequence's first answer; with `terminateLater` the final answer
    // follows through `replyToApplicationShouldTerminate`.
    TerminateReply applicationShouldTerminate();
    // A quit request from the menu-bar item, a shortcut or the session: asks
    // `applicationShouldTerminate` and terminates when the answer allows it.
    Q_INVOKABLE void requestQuit();
    // The same when the session ends (a termination signal): nobody is there
    // to answer a question, so notes that cannot be saved do not hold it up.
    void requestSessionQuit();
    // Stops the pressure monitor and the speech server this process started.
    void applicationWillTerminate();
    // With no visible window, brings the main window forward. Always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // Closing the last window never quits.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
    // A window became active: gives it the key-window chrome.
    void onWindowOpened(QWindow* window);

    // The menu-bar item, created once by the runtime activation.
    MenuBarController* menuBar() const { return m_menuBar.get(); }
    void setMenuBar(std::unique_ptr<MenuBarController> menuBar);

    bool isShutdownRunning() const { return m_nativeShutdownRunning; }
    bool isShutdownComplete() const { return m_nativeShutdownComplete; }

signals:
    // The final answer to a quit request answered `terminateLater`.
    void replyToApplicationShouldTerminate(bool shouldTerminate);

private:
    void runShutdownSequence();
    void notesSaved(bool saved);
    void notesNotSaved();
    void quitWithoutNotes();
    void shutDownEngine();

    const AppContext& m_context;
    ApplicationShell& m_shell;
    std::unique_ptr<MenuBarController> m_menuBar;
    bool m_nativeShutdownRunning = false;
    bool m_nativeShutdownComplete = false;
    // Set while `requestQuit` waits for the sequence's final answer.
    bool m_quitPending = false;
    // The session asked: the sequence never waits on the user.
    bool m_sessionQuit = false;
};

} // namespace qm
