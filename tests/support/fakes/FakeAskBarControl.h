// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AskBarControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Plays the ask bar from plain flags: the two setters change the flag that their getter answers
// from, then record the call, while `chordBound` and `panelShown` are changed by the test alone.
// Reading a state is not recorded. Closing the panel leaves `panelShown` as it was, since it is
// the answer to give and not the panel's state.
class FakeAskBarControl final : public AskBarControl, public CallRecorder {
public:
    explicit FakeAskBarControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("askBar", journal) {}
    bool installed = false;
    bool mediaPaused = false;
    bool chordBound = true;

    bool isInstalled() override { return installed; }
    void setInstalled(bool value) override
    {
        installed = value;
        record(withFlag("setInstalled", value));
    }
    bool reloadHotkey() override
    {
        record("reloadHotkey");
        return chordBound;
    }
    void unregisterHotkey() override { record("unregisterHotkey"); }
    bool panelShown = true;
    bool showPanel() override
    {
        record("showPanel");
        return panelShown;
    }
    bool askQuestion(const QString&) override
    {
        // The question's text is left out: the journal shows that something was asked, not what.
        record("askQuestion");
        return panelShown;
    }
    void closePanel() override { record("closePanel"); }
    void resetViewModel() override { record("resetViewModel"); }
    bool pausedMedia() override { return mediaPaused; }
    void setPausedMedia(bool value) override
    {
        mediaPaused = value;
        record(withFlag("setPausedMedia", value));
    }
};

} // namespace qm::test
