// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/settings/UpdateChecker.h"

namespace qm {

class UpdaterService;

// The About pane's update check over the application's update service.
// Main thread.
class UpdaterServiceChecker final : public UpdateChecker {
public:
    explicit UpdaterServiceChecker(UpdaterService& updater, QObject* parent = nullptr);

    bool isChecking() const override;
    bool canCheckForUpdates() const override;
    QString statusLine() const override;
    void checkForUpdates() override;

private:
    UpdaterService& m_updater;
};

} // namespace qm
