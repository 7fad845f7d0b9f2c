// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace qm {

class AdaptiveSetupController;

// Keeps the adaptive setup's published speech languages true to this
// computer: reads the speech engines' facts on a worker when it starts and
// after every scan or install, and hands what they can do to the controller
// on the main thread. Lives as long as the controller.
class SpeechLanguageFollower : public QObject {
    Q_OBJECT

public:
    explicit SpeechLanguageFollower(AdaptiveSetupController& controller);

    // Reads the facts again; the answer arrives later. Main thread.
    void refresh();

private:
    AdaptiveSetupController& m_controller;
};

} // namespace qm
