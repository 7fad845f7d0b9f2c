// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/HelpWindowControl.h"
#include "health/view/HelpWindowModel.h"
#include "platform/InMemoryUserDefaults.h"
#include "ui/Appearance.h"

#include <memory>

class QQmlEngine;
class QQuickView;

namespace qm {

class UserDefaults;

// The Help & Feedback window: one window, made on first use and kept, hosting
// the help and feedback sheet and the "What went wrong" sheet. Each opening
// of a closed window shows it afresh: 720 × 740 (at least 720 × 680), centred
// on its screen, with the context the opener gave and in the theme the
// settings hold at that moment, which it keeps until it is closed. Opening it
// while it is shown only brings it forward. Main thread.
class HelpWindow final : public QObject, public HelpWindowControl {
    Q_OBJECT
public:
    // The theme is read from `settings`, which outlives the window.
    HelpWindow(HelpWindowModel::FeedbackFactory makeFeedback, HelpWindowModel::DiagnosticsFactory makeDiagnostics,
               UserDefaults& settings, QObject* parent = nullptr);
    ~HelpWindow() override;

    void open(FeedbackContext context) override;
    void openDiagnostics(const QString& context) override;
    // The window and its QML engine go, while the application still runs
    // (its quit sequence): the window object lives as long as the process,
    // and an engine left to the exit is never freed. Opening it again makes
    // them anew.
    void releaseView();

    HelpWindowModel& model() { return m_model; }
    QQuickView* view() const { return m_view.get(); }
    // The appearance the window draws in, fixed when it opens.
    const Appearance& appearance() const { return m_appearance; }

    static constexpr int width = 720;
    static constexpr int height = 740;
    static constexpr int minimumHeight = 680;
    // The window's height on a screen whose free area is `availableHeight`
    // tall: its own height where that fits with the title bar above it, less
    // on a smaller screen (the sheet's scrolled part gives up the room), and
    // never under `smallestHeight`.
    static constexpr int titleBarAllowance = 40;
    static constexpr int smallestHeight = 480;
    static int fittedHeight(int availableHeight);

private:
    void makeView();
    void takeThemeFromSettings();
    void placeAtCentre();

    UserDefaults& m_settings;
    InMemoryUserDefaults m_windowLook;
    Appearance m_appearance{m_windowLook};
    HelpWindowModel m_model;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
};

} // namespace qm
