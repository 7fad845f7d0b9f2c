// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <stop_token>
#include <thread>

namespace qm {

struct MainWindowEnvironment;
class UserDefaults;

// The start-up task of the window's content, run once when it is first shown:
// waits for the model inventory check and the translation models' refresh,
// records the opened screen, and on a first start shows the beta notice
// 0.6 s later (on the environment's clock, off the main thread). Ends with
// `finished`; destroyed before then, it ends silently. The window model owns
// it; the views read it as the window's `startupTask`. Main thread only.
class WindowStartupTask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(bool showBetaNotice READ showBetaNotice WRITE setShowBetaNotice NOTIFY showBetaNoticeChanged)

public:
    // `environment` (the window's) outlives this object; `recordOpenedScreen`
    // records the section the window opens with.
    WindowStartupTask(const MainWindowEnvironment& environment, std::function<void()> recordOpenedScreen,
                      QObject* parent = nullptr);
    ~WindowStartupTask() override;

    // Runs the task, when the window's content is first shown; a second call
    // does nothing.
    Q_INVOKABLE void start();

    // Presents the beta notice sheet.
    bool showBetaNotice() const { return m_showBetaNotice; }
    void setShowBetaNotice(bool value);

signals:
    void showBetaNoticeChanged();
    // The task has run all its steps.
    void finished();

private:
    void startupRefreshModels();
    void startupFinishing();
    void showBetaNoticeIfStillUnseen();
    UserDefaults& defaults() const;

    const MainWindowEnvironment& m_env;
    std::function<void()> m_recordOpenedScreen;
    bool m_started = false;
    bool m_showBetaNotice = false;
    // The beta notice's pause; stopped and joined on destruction. It touches
    // only the clock and a guarded pointer to this task.
    std::jthread m_betaNoticeWait;
};

} // namespace qm
