// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/TranscriptionCardModel.h"

#include "core/SettingsSectionRequest.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "base/RequiredCollaborator.h"
#include "core/MenuBarNotifications.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "services/activity/TranscriptionFailureClassifier.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"

namespace qm {

// Turns the transcription service's state into card texts and flags, computing each one when it is
// read, and passes the card's buttons on to the job runner, the status object and the navigation
// notifier. Nothing is connected to the service here: `changed` goes out only from
// setFailureSeenAt and refresh(), so the owner has to call refresh() after the service's state
// moves, or bound views keep old values. The status, jobs and defaults are held by reference and
// must outlive the model.
TranscriptionCardModel::TranscriptionCardModel(TranscriptionStatus& status, TranscriptionJobs& jobs,
                                               UserDefaults& defaults, MenuBarNotifications* navigation,
                                               QObject* parent)
    : QObject(parent), m_status(status), m_jobs(jobs), m_defaults(defaults), m_navigation(navigation)
{
}

QString TranscriptionCardModel::title() const
{
    const QString source = m_status.lastSourceName();
    return source.isEmpty() ? localized(QStringLiteral("Transcription")) : source;
}

QString TranscriptionCardModel::statusWord() const
{
    return localized(m_status.isLoadingModel() ? QStringLiteral("loading") : QStringLiteral("running"));
}

// Turns false as soon as a cancel is requested, even while the service is still busy, so Stop
// cannot be offered twice for one job.
bool TranscriptionCardModel::canStop() const
{
    return m_status.isBusy() && !m_status.cancelRequested();
}

QString TranscriptionCardModel::note() const
{
    const QString note = m_status.progressNote();
    if (note.isEmpty())
        return {};
    // The note is translated before the check for technical detail, so the check judges the very
    // words the card would show.
    const QString shown = localized(note);
    if (!SettingsKeys::showModelNames.read(m_defaults) && containsTechnicalDetail(shown))
        return localized(QStringLiteral("Processing locally…"));
    return shown;
}

QString TranscriptionCardModel::failureTitle() const
{
    return TranscriptionFailureRecovery::title(recovery().category);
}

QString TranscriptionCardModel::failureReason() const
{
    return localized(recovery().reason);
}

QString TranscriptionCardModel::recoveryTitle() const
{
    return TranscriptionFailureRecovery::actionLabel(TranscriptionFailureRecovery::settingsSection(recovery().category));
}

bool TranscriptionCardModel::recoveryShown() const
{
    return isSettingsSectionAvailable(TranscriptionFailureRecovery::settingsSection(recovery().category));
}

QString TranscriptionCardModel::recoverySymbol() const
{
    return TranscriptionFailureRecovery::actionSymbol(TranscriptionFailureRecovery::settingsSection(recovery().category));
}

void TranscriptionCardModel::setFailureSeenAt(std::optional<QDateTime> seenAt)
{
    // Two empty values compare equal too, so `changed` goes out only when the time really differs.
    if (seenAt == m_failureSeenAt)
        return;
    m_failureSeenAt = std::move(seenAt);
    emit changed();
}

void TranscriptionCardModel::stop()
{
    m_jobs.cancel();
}

void TranscriptionCardModel::recover()
{
    // The section comes from the same recovery() that labels the button, so the label and the pane
    // that opens agree. The notifier may be null at construction but must be there by now.
    const QString section = TranscriptionFailureRecovery::settingsSection(recovery().category);
    emit requiredCollaborator(m_navigation, "TranscriptionCardModel", "navigation notifier").ostrelSettingsSection(
        {{QString::fromLatin1(MenuBarNotifications::sectionKey), section}});
}

// Only the flag is lowered. The seen time stays as it is, and no `changed` is sent from here.
void TranscriptionCardModel::dismissFailure()
{
    m_status.setLastJobFailed(false);
}

// Classifies the current note afresh on each call, so the title, reason, label, symbol and section
// all follow from one rule. For a failed link whose words place it nowhere, `processing` becomes
// `input`, and with no cause the reason becomes the note itself; with a known cause the
// classifier's reason stays.
TranscriptionFailureRecovery TranscriptionCardModel::recovery() const
{
    const std::optional<FailureCause> cause = m_status.progressNoteCause();
    TranscriptionFailureRecovery recovery = classifyTranscriptionFailure(m_status.progressNote(), cause);
    if (!m_status.showsLinkFailure())
        return recovery;
    // A failed link download never reached the transcription, so it was not
    // interrupted: what the words do not place is the link's, the source.
    if (recovery.category == TranscriptionFailureRecovery::Category::processing)
        recovery.category = TranscriptionFailureRecovery::Category::input;
    // It wrote a sentence for users that names its cause (the site, the
    // video, the disk); a category's advice about the local transcription
    // would name another one.
    if (!cause)
        recovery.reason = m_status.progressNote();
    return recovery;
}

FailureDetail TranscriptionCardModel::detail() const
{
    return FailureDetail::of(m_status.lastSourceName(), m_failureSeenAt);
}

} // namespace qm
