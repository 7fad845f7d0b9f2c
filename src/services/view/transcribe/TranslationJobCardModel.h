// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranslationJobControl.h"
#include "services/view/transcribe/TranslationOutcome.h"
#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class MenuBarNotifications;
class UserDefaults;
struct ActivityCenterEnvironment;

// The activity center's translation job cards. While a job runs: the running
// card with the chapter counter, the time left, the job's status line and
// Stop. Otherwise, while the controller keeps a summary of the last job: the
// result card, whose outcome (failed, incomplete, done) decides its title,
// symbol and tone, with the actions that fit the outcome (Retry, the relevant
// settings or the translated files, delete the results, dismiss). Keeps no
// state of its own: every property follows the controller. Main thread.
class TranslationJobCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the activity center")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone tone READ tone NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    // The running card.
    Q_PROPERTY(QString chapterText READ chapterText NOTIFY changed)
    Q_PROPERTY(QString etaText READ etaText NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    // The result card.
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY changed)
    Q_PROPERTY(QString failureReason READ failureReason NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(bool showsDetail READ showsDetail NOTIFY changed)
    Q_PROPERTY(QString detailSource READ detailSource NOTIFY changed)
    Q_PROPERTY(QString detailTime READ detailTime NOTIFY changed)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY changed)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY changed)
    Q_PROPERTY(QString retryTooltip READ retryTooltip NOTIFY changed)
    Q_PROPERTY(bool settingsShown READ settingsShown NOTIFY changed)
    Q_PROPERTY(QString settingsTitle READ settingsTitle NOTIFY changed)
    Q_PROPERTY(QString settingsSymbol READ settingsSymbol NOTIFY changed)
    Q_PROPERTY(bool revealEnabled READ revealEnabled NOTIFY changed)
    Q_PROPERTY(QString revealTooltip READ revealTooltip NOTIFY changed)
    Q_PROPERTY(bool deleteEnabled READ deleteEnabled NOTIFY changed)
    Q_PROPERTY(bool dismissEnabled READ dismissEnabled NOTIFY changed)

public:
    // How the last translation ended.
    using Outcome = TranslationOutcome::Kind;

    TranslationJobCardModel(const ActivityCenterEnvironment& environment, QObject* parent = nullptr);

    bool shown() const;
    bool running() const;
    Outcome outcome() const;
    QuillmarshStatusTone tone() const;
    QString symbol() const;
    QString header() const;

    QString chapterText() const;
    QString etaText() const;
    double fraction() const;
    QString noteText() const;

    // The failure's category headline and reason; empty when the result card
    // shows the summary line instead.
    QString failureTitle() const;
    QString failureReason() const;
    // The summary line; empty when the failure's headline is shown instead.
    QString summaryText() const;
    bool showsDetail() const;
    QString detailSource() const;
    QString detailTime() const;

    bool retryShown() const;
    bool retryEnabled() const;
    QString retryTooltip() const;
    bool settingsShown() const;
    // The raw value of the settings section the settings button opens.
    QString settingsSection() const;
    QString settingsTitle() const;
    QString settingsSymbol() const;
    bool revealEnabled() const;
    QString revealTooltip() const;
    bool deleteEnabled() const;
    bool dismissEnabled() const;

    // Asks the running job to stop; the card stays until the job has ended.
    Q_INVOKABLE void stop();
    // Starts the last request again (resuming a stopped job); nothing while a
    // job runs or results are being deleted, or when no request is kept.
    Q_INVOKABLE void retry();
    // Opens the settings section that fits the failure.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void revealOutputs();
    // Asks for the confirmation before the translated results are deleted.
    Q_INVOKABLE void deleteResults();
    Q_INVOKABLE void dismiss();

signals:
    void changed();
    // "Delete results" was chosen: the activity center asks for confirmation.
    void deleteResultsRequested();

private:
    // The controller's published state, now.
    TranslationJobControl::State jobs() const;
    bool failedOrResumable() const;
    bool showsFailureHeadline() const;

    std::shared_ptr<TranslationJobControl> m_jobs;
    UserDefaults& m_defaults;
    MenuBarNotifications* m_navigation;
};

} // namespace qm
