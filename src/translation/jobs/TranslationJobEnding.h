// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class NotificationCenter;
class TranslationJobRun;
class UserDefaults;

// How a job's run ends, from what the run has counted: the usage record of
// the outcome, the note and summary the panel keeps, whether another run may
// resume, the product-health report, and for a run that went through its
// units the notification and the written files shown; then the controller's
// run ends. Called on the run's worker; every change of the controller goes
// through the run's main-thread calls.
class TranslationJobEnding {
public:
    TranslationJobEnding(TranslationJobRun& run, UserDefaults& defaults, NotificationCenter& notifications);

    // No input file is one the document reader takes.
    void noInput();
    // The run was stopped before its last unit ended: it can be resumed.
    void stopped();
    // Every unit was translated, skipped or failed.
    void normal();

private:
    void endRun();

    TranslationJobRun& m_run;
    UserDefaults& m_defaults;
    NotificationCenter& m_notifications;
};

} // namespace qm
