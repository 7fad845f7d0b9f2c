// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/RecordPaneWindow.h"

namespace qm {

class MainWindowModel;

// The record pane's way to the main window, which holds its state.
class WindowRecordPane final : public RecordPaneWindow {
public:
    explicit WindowRecordPane(MainWindowModel& window) : m_window(window) {}
    void openAppAudioPicker() override;
    void showLibrary() override;
    void openLibraryItem(const QUuid& id) override;

private:
    MainWindowModel& m_window;
};

} // namespace qm
