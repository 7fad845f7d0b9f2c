// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/AskBarPanel.h"
#include "core/roles/AskBarControl.h"

#include <functional>
#include <memory>

namespace qm {

class AskBarChord;
class AskBarMediaPause;
class AskBarSession;
class UserDefaults;

// The Ask bar: the system-wide chord that shows or hides the floating Ask
// panel, the panel itself, the media it pauses while it is up, and the "Ask
// is off" notice while the assistant is switched off. It drives the question
// through its session. One for the process. Main thread only.
class AskBarController final : public AskBarControl {
public:
    struct Deps {
        UserDefaults* defaults = nullptr;
        std::unique_ptr<AskBarChord> chord;
        std::shared_ptr<AskBarMediaPause> media;
        // The question and its answer; none leaves the panel without a flow.
        std::shared_ptr<AskBarSession> session;
        AskBarPanel::Options panel;
        // Shows the "Ask is off" notice without waiting for it.
        std::function<void()> showAskOffNotice;
    };

    explicit AskBarController(Deps deps);
    ~AskBarController() override;

    bool isInstalled() override { return m_installed; }
    // Only marks it: the settings store and the start-up step register the
    // chord next through `reloadHotkey`, and remove the rest themselves.
    void setInstalled(bool installed) override { m_installed = installed; }
    bool reloadHotkey() override;
    void unregisterHotkey() override;
    // False (and the notice shown, no panel built) while the assistant is off.
    bool showPanel() override;
    void closePanel() override;
    void resetViewModel() override;
    bool pausedMedia() override;
    void setPausedMedia(bool paused) override;
    bool askQuestion(const QString& question) override;

    // The chord's action: hides a visible panel, shows a hidden one.
    void togglePanel();

    const AskBarPanel& panel() const { return m_panel; }

private:
    Deps m_deps;
    AskBarPanel m_panel;
    bool m_installed = false;
};

} // namespace qm
