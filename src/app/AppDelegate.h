#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWindow;

namespace qm {

class MenuBarController;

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

    // What the quit sequence calls in the other subsystems; an empty hook is a
    // subsystem that is not part of this build yet (a missing notes flush counts
    // as nothing pending).
    struct Services {
        // Saves the pending note edits; calls its argument once with true when
        // they are saved or nothing was pending, false when saving failed.
        std::function<void(std::function<void(bool saved)> done)> flushEvidenceEdits;
        std::function<void()> prepareLanguageModelForTermination;
        std::function<void()> stopResourcePressureMonitor;
        // Waits for the language model's drain; calls its argument once done.
        std::function<void(std::function<void()> done)> shutdownLanguageModel;
        // Stops the local speech server when this process started it.
        std::function<void()> terminateOwnedSpeechServer;
        // Shows a modal alert (title, informative text, the one button).
        std::function<void(const QString& title, const QString& message, const QString& button)> showAlert;
        // Ends the process's event loop.
        std::function<void()> terminate;
        // Brings the registered main window to the front.
        std::function<void()> bringMainWindowToFront;
    };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The quit sequence's first answer; with `terminateLater` the final answer
    // follows through `replyToApplicationShouldTerminate`.
    TerminateReply applicationShouldTerminate();
    // A quit request from the menu-bar item, a shortcut or the session: asks
    // `applicationShouldTerminate` and terminates when the answer allows it.
    Q_INVOKABLE void requestQuit();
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
    Services& services() { return m_services; }

signals:
    // The final answer to a quit request answered `terminateLater`.
    void replyToApplicationShouldTerminate(bool shouldTerminate);

private:
    void runShutdownSequence();
    void notesSaved(bool saved);

    Services m_services;
    std::unique_ptr<MenuBarController> m_menuBar;
    bool m_nativeShutdownRunning = false;
    bool m_nativeShutdownComplete = false;
    // Set while `requestQuit` waits for the sequence's final answer.
    bool m_quitPending = false;
};

} // namespace qm
