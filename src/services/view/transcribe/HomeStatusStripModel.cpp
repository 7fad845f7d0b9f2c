// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/HomeStatusStripModel.h"

#include "services/view/transcribe/ApplicationRelaunch.h"
#include "services/view/transcribe/SystemAudioRecordingCardModel.h"
#include "services/view/transcribe/TranslationOutcome.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/DictationControl.h"
#include "core/roles/TranslationJobControl.h"
#include "core/settings/SettingsKeys.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

// Turns the state of the dictation controller, the capture controller and the translation jobs
// into the flags, texts, icons and tones that QML binds to. Every input feeds the single `changed`
// signal, after which QML reads the getters again and each computes its answer afresh. The actions
// go the other way and hand the request to one of the collaborators. Those are held by reference
// and have to stay alive while the model is in use; the recording card and the settings watch are
// its own children.
HomeStatusStripModel::HomeStatusStripModel(DictationControl& dictation, SystemAudioCaptureController& capture,
                                           TranslationJobControl& translation, ApplicationRelaunch& relaunch,
                                           UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      m_dictation(dictation),
      m_capture(capture),
      m_translation(translation),
      m_relaunch(relaunch),
      m_defaults(defaults),
      m_recordingCard(new SystemAudioRecordingCardModel(capture, this)),
      m_settings(new SettingsWatch(defaults, {SettingsKeys::showModelNames.name()}, this))
{
    // All properties but the constant recording card notify through this one signal, so a getter
    // that starts reading a new source needs that source connected here, or QML keeps showing the
    // old value.
    connect(&m_dictation, &DictationControl::changed, this, &HomeStatusStripModel::changed);
    connect(&m_capture, &SystemAudioCaptureController::isRecordingChanged, this, &HomeStatusStripModel::changed);
    connect(&m_translation, &TranslationJobControl::changed, this, &HomeStatusStripModel::changed);
    connect(m_settings, &SettingsWatch::changed, this, &HomeStatusStripModel::changed);
    // The getters localize at the moment they are read, so emitting `changed` is enough to
    // retranslate the strip.
    InterfaceLanguage::followChanges(this, &HomeStatusStripModel::changed);
}

HomeStatusStripModel::~HomeStatusStripModel() = default;

TranslationJobControl::State HomeStatusStripModel::translation() const
{
    return m_translation.state();
}

bool HomeStatusStripModel::shown() const
{
    return showsPermissionNotice() || showsRecording() || showsTranslation();
}

// --- the accessibility notice ---------------------------------------------------

bool HomeStatusStripModel::showsPermissionNotice() const
{
    return m_dictation.needsAccessibility() || m_dictation.needsRestartForPermissions();
}

bool HomeStatusStripModel::permissionGranted() const
{
    // Also false when no notice is due at all, so the permission texts, icon and tone mean
    // something only while showsPermissionNotice() is true.
    return m_dictation.needsRestartForPermissions();
}

QuillmarshStatusTone HomeStatusStripModel::permissionTone() const
{
    return permissionGranted() ? QuillmarshStatusTone::Information : QuillmarshStatusTone::Warning;
}

QString HomeStatusStripModel::permissionIcon() const
{
    return permissionGranted() ? QStringLiteral("checkmark.shield.fill") : QStringLiteral("exclamationmark.shield.fill");
}

QString HomeStatusStripModel::permissionTitle() const
{
    return permissionGranted() ? localized("Permissions granted — restart Quillmarsh to apply")
                               : localized("Hotkeys are off: Quillmarsh needs Accessibility");
}

QString HomeStatusStripModel::permissionSubtitle() const
{
    return permissionGranted() ? localized("The system caches the permission per launch; one restart picks it up.")
                               : localized("Detect the global hotkey and paste into the focused field");
}

// --- the running recording ------------------------------------------------------

bool HomeStatusStripModel::showsRecording() const
{
    return m_capture.isRecording();
}

// --- the last translation -------------------------------------------------------

bool HomeStatusStripModel::showsTranslation() const
{
    const TranslationJobControl::State state = translation();
    // A running job hides the card even if the summary of the job before it is still set.
    return !state.isRunning && !state.lastSummary.isEmpty();
}

HomeStatusStripModel::Outcome HomeStatusStripModel::outcome() const
{
    // Tone, icon and title all go through this one classification, so they cannot disagree about
    // how the job ended.
    return TranslationOutcome::of(translation());
}

QuillmarshStatusTone HomeStatusStripModel::translationTone() const
{
    return TranslationOutcome::tone(outcome());
}

QString HomeStatusStripModel::translationIcon() const
{
    return TranslationOutcome::symbol(outcome());
}

QString HomeStatusStripModel::translationTitle() const
{
    return TranslationOutcome::headline(outcome());
}

QString HomeStatusStripModel::translationSummary() const
{
    // The stored summary serves as the lookup key, and the check for technical detail runs on the
    // localized text, the very string that would be shown.
    const QString summary = localized(translation().lastSummary);
    if (showModelNames() || !containsTechnicalDetail(summary))
        return summary;
    switch (outcome()) {
    case Outcome::failed:
        return localized("Translation could not finish. Check Models & Quality and try again.");
    case Outcome::incomplete:
        return localized("Translation finished with some files left. Run again to finish.");
    // Leaves the switch for the plain sentence below, which also gives the method a return value
    // on every path.
    case Outcome::done:
        break;
    }
    return localized("Translation finished.");
}

bool HomeStatusStripModel::showsRunAgain() const
{
    // Without the last job's parameters there is nothing to run again: a
    // resumable job whose parameters are gone gets no button that does nothing.
    const TranslationJobControl::State state = translation();
    // A job that ended well and has nothing to resume gets no button, even though its parameters
    // are known.
    return state.last.has_value() && (state.canResume || state.lastRunFailed);
}

QString HomeStatusStripModel::runAgainTooltip() const
{
    // Resuming is tested first: a job that both failed and can resume gets the resume text.
    return translation().canResume ? localized("Resume the stopped translation — finished chapters are kept")
                                   : localized("Try the translation again");
}

bool HomeStatusStripModel::canReveal() const
{
    return m_translation.hasCompletedOutputOnDisk();
}

QString HomeStatusStripModel::revealTooltip() const
{
    return canReveal() ? localized("Reveal the translated files in the file manager")
                       : localized("Nothing was written in the last run");
}

// --- actions ----------------------------------------------------------------------

void HomeStatusStripModel::restart()
{
    m_relaunch.relaunch();
}

void HomeStatusStripModel::openAccessibilitySettings()
{
    m_dictation.requestAccessibility();
}

void HomeStatusStripModel::runTranslationAgain()
{
    // Works on a copy, so the parameters handed to start() stay valid even if starting the job
    // replaces the control's own state.
    const TranslationJobControl::State state = translation();
    // Tested again at the moment of the call, because the job state may have moved on since QML
    // last read showsRunAgain().
    if (state.isRunning || state.isDeletingResults)
        return;
    // Looser than showsRunAgain(): a direct call after a successful job starts that job again too,
    // as only the parameters are required here.
    if (state.last)
        m_translation.start(*state.last, false);
}

void HomeStatusStripModel::revealTranslationOutputs()
{
    m_translation.revealCompletedOutputs();
}

void HomeStatusStripModel::dismissTranslationResult()
{
    // Nothing is hidden here directly. The card goes when the control's state no longer holds a
    // summary and its `changed` signal makes QML read showsTranslation() again.
    m_translation.clearLastFailure();
}

bool HomeStatusStripModel::showModelNames() const
{
    return SettingsKeys::showModelNames.read(m_defaults);
}

} // namespace qm
