// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/JobSheetWindow.h"

namespace qm {

class MainWindowModel;

// The job setup sheet's window: the main window's staged job and its three
// answers (start, cancel, park while Settings are open), through its jobs.
class WindowJobSheet final : public JobSheetWindow {
public:
    explicit WindowJobSheet(MainWindowModel& window, QObject* parent = nullptr);

    QString fileName() const override;
    bool isRemoteURL() const override;
    bool isShown() const override;
    bool canStart() const override;
    void start() override;
    void cancel() override;
    void deferForModelSettings() override;

private:
    MainWindowModel& m_window;
};

} // namespace qm
