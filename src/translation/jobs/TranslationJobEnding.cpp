// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationJobEnding.h"

#include "core/FeedbackErrorCode.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "speech/Notifier.h"
#include "translation/jobs/TranslationFailureClassifier.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationJobNotes.h"
#include "translation/jobs/TranslationJobRun.h"

namespace qm {

namespace {

using Published = TranslationJobController::Published;

// Goes between a summary and what normal() appends to it: the last failure's reason, or the
// controller's route notice.
const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

// Keeps references only, so the run, the defaults and the notification center must outlive this
// object. The last two must also outlive the closure that normal() hands to the main thread, which
// captures them by reference.
TranslationJobEnding::TranslationJobEnding(TranslationJobRun& run, UserDefaults& defaults,
                                           NotificationCenter& notifications)
    : m_run(run), m_defaults(defaults), m_notifications(notifications)
{
}

// Ends a run that had nothing to translate. It counts as a failure, but resuming is not offered,
// and no notification is posted.
void TranslationJobEnding::noInput()
{
    const TranslationJobRun::Inputs& inputs = m_run.inputs();
    // Worked out here and captured by value, so the main-thread closure does not reach into the
    // run's inputs.
    const bool subtitles = inputs.kindTag == u"subtitles";
    m_run.onMain([subtitles](TranslationJobController& controller) {
        controller.reportOperationFailure(subtitles, FeedbackErrorCode::unsupportedFormat);
    });
    m_run.recordUsage(u"failed"_qs, {{u"seconds"_qs, m_run.seconds()}}, {{u"code"_qs, u"input.unsupported"_qs}});
    QString note = localizedFromDefaults(u"No supported documents found. Choose text, Office/OpenDocument, EPUB/PDF, "
                                         u"spreadsheet, presentation, or subtitle files."_qs);
    m_run.recordFailure(note, u"input.unsupported"_qs, translationFailureContextLabel(inputs.files, inputs.targets));
    // The tally is read after the failure is recorded, which sets its reason.
    if (const std::optional<QString>& reason = m_run.tally().lastFailureReason)
        note = *reason;
    // The note is captured by copy because the change is applied on the main thread, where this
    // function's locals may already be gone.
    m_run.publish([note](Published& p) {
        p.state.note = note;
        p.state.lastSummary = note;
        p.state.canResume = false;
        p.state.lastRunFailed = true;
    });
    endRun();
}

// Ends a run that was stopped before its end. It is not marked as failed and reports neither
// success nor failure to the controller; it only offers to resume.
void TranslationJobEnding::stopped()
{
    const TranslationJobTally& tally = m_run.tally();
    // Shares the event name with a successful run; the outcome tag, "stopped" here and "ok" in
    // normal(), tells them apart.
    m_run.recordUsage(u"finished"_qs,
                      {{u"units"_qs, double(tally.totalUnits)},
                       {u"done"_qs, double(tally.completedUnits)},
                       {u"seconds"_qs, m_run.seconds()}},
                      {{u"outcome"_qs, u"stopped"_qs}});
    // Done first, then total: both texts below take their placeholders in this order. With 40 of
    // 120 units done, the note reads "Stopped at 40 / 120".
    const QStringList counts{QString::number(tally.completedUnits), QString::number(tally.totalUnits)};
    const QString note = localizedNote(u"Stopped at %d / %d"_qs, counts);
    const QString summary = localizedNote(u"Stopped — %d/%d done. Run again to resume."_qs, counts);
    m_run.publish([note, summary](Published& p) {
        p.state.note = note;
        p.state.lastSummary = summary;
        p.state.canResume = true;
    });
    endRun();
}

// Ends a run that went through its units, with or without failures. With 10 units, 3 failed and 1
// of those refused, done is 7 and retryable is 2: the note says 2 need another run, the summary
// says 3 failed, and resuming is offered.
void TranslationJobEnding::normal()
{
    const TranslationJobTally& tally = m_run.tally();
    const int failed = tally.failedUnits;
    // Refused units are counted among the failed ones, so this is zero when every failure was a
    // refusal. The run then still counts as failed, but the texts speak of refusals and no resume
    // is offered.
    const int retryable = tally.failedUnits - tally.refusedUnits;
    // Derived from the failures, not from completedUnits, so that done and failed always add up to
    // the total.
    const int done = tally.totalUnits - failed;
    const bool subtitles = m_run.inputs().kindTag == u"subtitles";
    const QMap<QString, double> numbers{{u"units"_qs, double(tally.totalUnits)},
                                        {u"done"_qs, double(done)},
                                        {u"failedUnits"_qs, double(failed)},
                                        {u"seconds"_qs, m_run.seconds()}};
    QString note;
    QString summary;
    QString title;
    if (failed > 0) {
        m_run.onMain([subtitles](TranslationJobController& controller) {
            controller.reportOperationFailure(subtitles, FeedbackErrorCode::engineFailed);
        });
        // The event carries one code even when several units failed; "translate.incomplete" stands
        // in when the tally holds none.
        m_run.recordUsage(u"failed"_qs, numbers,
                          {{u"code"_qs, tally.lastFailureCode.value_or(u"translate.incomplete"_qs)}});
        const QStringList counts{QString::number(done), QString::number(tally.totalUnits), QString::number(failed)};
        if (retryable > 0) {
            // The third number differs from the summary's: the note counts only units worth
            // another run, the summary all failed ones.
            note = localizedNote(u"Done · %d/%d translated · %d need another run"_qs,
                                 {counts[0], counts[1], QString::number(retryable)});
            summary = localizedNote(u"Translated %d/%d · %d failed — run again to finish"_qs, counts);
        } else {
            note = localizedNote(u"Done · %d/%d translated · %d refused for safety"_qs, counts);
            summary = localizedNote(u"Translated %d/%d · %d refused for safety"_qs, counts);
        }
        if (tally.lastFailureReason)
            summary += separator + *tally.lastFailureReason;
        title = localizedFromDefaults(u"Translation finished with failures"_qs);
    } else {
        m_run.onMain([subtitles](TranslationJobController& controller) { controller.reportTaskSucceeded(subtitles); });
        m_run.recordUsage(u"finished"_qs, numbers, {{u"outcome"_qs, u"ok"_qs}});
        // The count is passed twice: as a number to choose the text, then as a string to fill its
        // placeholder.
        note = formatPlaceholders(localizedCount(u"Done · %d translations written to /translate/"_qs, tally.totalUnits),
                                  {QString::number(tally.totalUnits)});
        summary = localizedNote(u"Translated %d/%d ✓"_qs,
                                {QString::number(tally.totalUnits), QString::number(tally.totalUnits)});
        title = localizedFromDefaults(u"Translation finished"_qs);
    }
    // A run with failed units is a failed run, so the main window shows it.
    m_run.onMain([note, summary, title, failed, retryable, outputs = tally.completedOutputs, &center = m_notifications,
                  &defaults = m_defaults](TranslationJobController& controller) {
        // The route notice belongs to the controller's published state, so it is read here on the
        // main thread. It is added only when nothing failed.
        QString line = summary;
        if (failed == 0 && !controller.translationRouteNotice().isEmpty())
            line += separator + controller.translationRouteNotice();
        controller.apply([&](Published& p) {
            p.state.note = note;
            p.state.lastSummary = line;
            // Only a failure that another run may mend offers one.
            p.state.canResume = retryable > 0;
            p.state.lastRunFailed = failed > 0;
        });
        // Posts the same line that was stored as the last summary, so the notification and the
        // window agree.
        Notifier::post(title, line, center, defaults);
        controller.revealFiles(outputs);
    });
    // Comes after the outcome has been handed over, so the run is not ended ahead of its own
    // results.
    endRun();
}

// The last step of all three endings. It goes through onMain because the controller's own endRun
// belongs to the main thread.
void TranslationJobEnding::endRun()
{
    m_run.onMain([](TranslationJobController& controller) { controller.endRun(); });
}

} // namespace qm
