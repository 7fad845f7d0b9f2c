// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/activity/TranscriptionFailureRecovery.h"
#include "services/view/transcribe/FailureDetail.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class MenuBarNotifications;
class TranscriptionJobs;
class TranscriptionStatus;
class UserDefaults;

// The contents of the activity center's two transcription cards, read from
// the transcription service: the running card (title, status word, Stop, the
// note) and the failure card (the recovery of the failure text, its action,
// the detail line and Dismiss). Which of them shows is the activity center's
// choice. Main thread.
class TranscriptionCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the activity center")
    // The running card.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusWord READ statusWord NOTIFY changed)
    Q_PROPERTY(bool canStop READ canStop NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // The failure card.
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY changed)
    Q_PROPERTY(QString failureReason READ failureReason NOTIFY changed)
    Q_PROPERTY(QString recoveryTitle READ recoveryTitle NOTIFY changed)
    // Whether the recovery button shows: only when Settings has its pane.
    Q_PROPERTY(bool recoveryShown READ recoveryShown NOTIFY changed)
    Q_PROPERTY(QString recoverySymbol READ recoverySymbol NOTIFY changed)
    Q_PROPERTY(bool detailShown READ detailShown NOTIFY changed)
    Q_PROPERTY(QString detailSource READ detailSource NOTIFY changed)
    Q_PROPERTY(QString detailTime READ detailTime NOTIFY changed)

public:
    // `navigation` is where a recovery opens its settings pane; required
    // once the card's recovery is asked for.
    TranscriptionCardModel(TranscriptionStatus& status, TranscriptionJobs& jobs, UserDefaults& defaults,
                           MenuBarNotifications* navigation, QObject* parent = nullptr);

    QString title() const;
    QString statusWord() const;
    bool canStop() const;
    // Empty when the service has no note.
    QString note() const;

    QString failureTitle() const;
    QString failureReason() const;
    QString recoveryTitle() const;
    bool recoveryShown() const;
    QString recoverySymbol() const;
    bool detailShown() const { return detail().shown(); }
    QString detailSource() const { return detail().source; }
    QString detailTime() const { return detail().time; }

    // When the activity center saw the failure flag turn on; none: not seen.
    void setFailureSeenAt(std::optional<QDateTime> seenAt);
    void refresh() { emit changed(); }

    // Asks the service to stop the running job.
    Q_INVOKABLE void stop();
    // Opens the settings section that most likely fixes the failure.
    Q_INVOKABLE void recover();
    // Takes the failure flag down; the failure text stays in the note.
    Q_INVOKABLE void dismissFailure();

signals:
    void changed();

private:
    TranscriptionFailureRecovery recovery() const;
    FailureDetail detail() const;

    TranscriptionStatus& m_status;
    TranscriptionJobs& m_jobs;
    UserDefaults& m_defaults;
    MenuBarNotifications* m_navigation;
    std::optional<QDateTime> m_failureSeenAt;
};

} // namespace qm
