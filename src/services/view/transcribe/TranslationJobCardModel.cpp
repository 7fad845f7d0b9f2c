// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/TranslationJobCardModel.h"

#include "core/SettingsSectionRequest.h"
#include "core/Localization.h"
#include "base/RequiredCollaborator.h"
#include "core/MenuBarNotifications.h"
#include "core/roles/NullTranslationJobControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/CardStatusText.h"
#include "services/view/transcribe/TranslationOutcome.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

namespace {

using Category = TranslationJobControl::FailureCategory;

// The settings that most likely fix a failure: the models for what a model
// or a download lacks, the general settings for access and storage, the
// translation settings for the rest.
QString sectionOf(std::optional<Category> category)
{
    // A job can be resumable or failed without a category, and the translation settings then serve
    // as the general answer.
    if (!category)
        return QStringLiteral("translation");
    switch (*category) {
    case Category::localCapability:
    case Category::resources:
    case Category::connectivity:
        return QStringLiteral("models");
    case Category::access:
    case Category::storage:
        return QStringLiteral("general");
    case Category::input:
    case Category::processing:
    case Category::blockedOutput:
        // These categories leave the switch for the shared return below. With no default label, a
        // compiler's switch warning can point out a category added to the enum later; until it
        // gets a case, it too ends at "translation".
        break;
    }
    return QStringLiteral("translation");
}

} // namespace

// Without a controller in the environment, a null object takes its place, so m_jobs is never null
// and no getter has to check it. The defaults are required at once, while the navigation notifier
// is only needed when openSettings runs. Sharing ownership of the controller keeps it alive as
// long as this model.
TranslationJobCardModel::TranslationJobCardModel(const ActivityCenterEnvironment& environment, QObject* parent)
    : QObject(parent)
    , m_jobs(environment.translationJobs ? environment.translationJobs
                                         : std::make_shared<NullTranslationJobControl>())
    , m_defaults(requiredCollaborator(environment.defaults, "TranslationJobCardModel", "defaults"))
    , m_navigation(environment.navigation)
{
    // The texts are built on each read from three sources: the controller's state, the model names
    // setting and the interface language. Each source is tied to `changed`, because QML reads the
    // properties again only after that signal; dropping one would leave old text on the card.
    connect(m_jobs.get(), &TranslationJobControl::changed, this, &TranslationJobCardModel::changed);
    auto* settings = new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name()}, this);
    connect(settings, &SettingsWatch::changed, this, &TranslationJobCardModel::changed);
    InterfaceLanguage::followChanges(this, &TranslationJobCardModel::changed);
}

// Returns a copy. Methods that weigh several fields against each other take one copy first, so
// that the fields belong to the same moment.
TranslationJobControl::State TranslationJobCardModel::jobs() const { return m_jobs->state(); }

bool TranslationJobCardModel::shown() const { return running() || !jobs().lastSummary.isEmpty(); }
bool TranslationJobCardModel::running() const { return jobs().isRunning; }

TranslationJobCardModel::Outcome TranslationJobCardModel::outcome() const
{
    return TranslationOutcome::of(jobs());
}

// A running job takes precedence here, as in symbol() and header(), so an outcome kept from an
// earlier job does not color the running card.
QuillmarshStatusTone TranslationJobCardModel::tone() const
{
    return running() ? QuillmarshStatusTone::Information : TranslationOutcome::tone(outcome());
}

QString TranslationJobCardModel::symbol() const
{
    return running() ? QStringLiteral("character.bubble.fill") : TranslationOutcome::symbol(outcome());
}

QString TranslationJobCardModel::header() const
{
    return running() ? localized("TRANSLATING") : TranslationOutcome::headline(outcome());
}

QString TranslationJobCardModel::chapterText() const
{
    const TranslationJobControl::State state = jobs();
    // A total below 1 means there is no count to show, so the text is empty. With 3 of 12 chapters
    // done it reads "· 3/12".
    if (state.chapterTotal < 1)
        return {};
    return QStringLiteral("\u00B7 %1/%2").arg(state.chapterDone).arg(state.chapterTotal);
}

QString TranslationJobCardModel::etaText() const { return jobs().etaText; }

double TranslationJobCardModel::fraction() const
{
    const TranslationJobControl::State state = jobs();
    // The test for a total below 1 keeps the division away from zero. The casts avoid integer
    // division: 3 of 12 gives 0.25, where whole numbers would give 0.
    return state.chapterTotal < 1 ? 0.0 : double(state.chapterDone) / double(state.chapterTotal);
}

QString TranslationJobCardModel::noteText() const
{
    const QString note = jobs().note;
    if (note.isEmpty())
        return {};
    return cardStatusText(note, QStringLiteral("Translating…"), SettingsKeys::showModelNames.read(m_defaults));
}

// A stopped job that can be resumed counts even when lastRunFailed is false, so it gets the same
// detail line and settings button as a failure.
bool TranslationJobCardModel::failedOrResumable() const
{
    const TranslationJobControl::State state = jobs();
    return state.lastRunFailed || state.canResume;
}

// The switch between the two texts of the result card: with a category the headline and reason
// show, without one summaryText does. Both sides must keep using this test, or the card could show
// both texts or neither.
bool TranslationJobCardModel::showsFailureHeadline() const
{
    return failedOrResumable() && jobs().lastFailureCategory.has_value();
}

QString TranslationJobCardModel::failureTitle() const
{
    if (!showsFailureHeadline())
        return {};
    // The dereference relies on the check above, which has made sure that a category is present.
    return TranslationJobControl::title(*jobs().lastFailureCategory);
}

QString TranslationJobCardModel::failureReason() const
{
    if (!showsFailureHeadline())
        return {};
    const auto reason = jobs().lastFailureReason;
    return reason ? *reason : localized("The local task did not finish.");
}

QString TranslationJobCardModel::summaryText() const
{
    if (showsFailureHeadline() || running())
        return {};
    const TranslationJobControl::State state = jobs();
    // The order matters: a run that both failed and can be resumed gets the failure wording. The
    // fallback is kept as UTF-8 bytes because one of the texts holds an ellipsis, hence fromUtf8
    // below.
    const char* fallback = "Done";
    if (state.lastRunFailed)
        fallback = "The local task needs attention.";
    else if (state.canResume)
        fallback = "Processing locally…";
    return cardStatusText(state.lastSummary, QString::fromUtf8(fallback),
                          SettingsKeys::showModelNames.read(m_defaults));
}

bool TranslationJobCardModel::showsDetail() const
{
    // A source of blanks alone counts as none, but a failure time is enough to show the line
    // without a source.
    return failedOrResumable() && (!detailSource().trimmed().isEmpty() || jobs().lastFailureAt.has_value());
}

QString TranslationJobCardModel::detailSource() const { return jobs().lastFailureContext.value_or(QString()); }

QString TranslationJobCardModel::detailTime() const
{
    const auto at = jobs().lastFailureAt;
    return at ? localizedDateString(*at, DateStyle::Medium, DateStyle::Short) : QString();
}

bool TranslationJobCardModel::retryShown() const
{
    const TranslationJobControl::State state = jobs();
    // A resumable job offers the button without asking canRetry(); a failed one that cannot be
    // resumed must pass that test as well.
    return state.canResume || (state.lastRunFailed && state.canRetry());
}

bool TranslationJobCardModel::retryEnabled() const { return !jobs().isDeletingResults; }

QString TranslationJobCardModel::retryTooltip() const
{
    return jobs().canResume ? localized("Resume the stopped translation — finished chapters are kept")
                            : localized("Try the translation again");
}

bool TranslationJobCardModel::settingsShown() const
{
    // Two conditions must hold: the last job left something to fix, and the section chosen for its
    // category can be opened. A clean result therefore shows no settings button.
    return failedOrResumable() && isSettingsSectionAvailable(settingsSection());
}
QString TranslationJobCardModel::settingsSection() const { return sectionOf(jobs().lastFailureCategory); }

QString TranslationJobCardModel::settingsTitle() const
{
    // Title and symbol both derive from the section, not from the category. A `resources` failure
    // leads to "models" and reads "Models & Quality" with the cpu symbol; a `storage` failure
    // leads to "general" and gets the common title and the gear.
    return settingsSection() == QLatin1String("models") ? localized("Models & Quality") : localized("Relevant settings");
}

QString TranslationJobCardModel::settingsSymbol() const
{
    return settingsSection() == QLatin1String("models") ? QStringLiteral("cpu") : QStringLiteral("gearshape");
}

bool TranslationJobCardModel::revealEnabled() const { return m_jobs->hasCompletedOutputOnDisk(); }

QString TranslationJobCardModel::revealTooltip() const
{
    return revealEnabled() ? localized("Reveal the translated files in the file manager")
                           : localized("Nothing was written in the last run");
}

bool TranslationJobCardModel::deleteEnabled() const
{
    // Asks the controller for an output that still exists, and also waits until a deletion under
    // way has ended.
    return m_jobs->hasCompletedOutputOnDisk() && !jobs().isDeletingResults;
}

bool TranslationJobCardModel::dismissEnabled() const { return !jobs().isDeletingResults; }

void TranslationJobCardModel::stop()
{
    // The state is checked again at the call, since the job may have ended between the drawing of
    // the button and the press.
    if (running())
        m_jobs->stop();
}

void TranslationJobCardModel::retry()
{
    // One copy of the state serves both the checks and the start. The request handed over lives in
    // this local copy, so it stays valid even if the controller replaces its own state during the
    // call.
    const TranslationJobControl::State state = jobs();
    if (state.isRunning || state.isDeletingResults || !state.last)
        return;
    m_jobs->start(*state.last, false);
}

void TranslationJobCardModel::openSettings()
{
    emit requiredCollaborator(m_navigation, "TranslationJobCardModel", "navigation notifier").ostrelSettingsSection(
        {{QString::fromLatin1(MenuBarNotifications::sectionKey), settingsSection()}});
}

void TranslationJobCardModel::revealOutputs()
{
    if (revealEnabled())
        m_jobs->revealCompletedOutputs();
}

void TranslationJobCardModel::deleteResults()
{
    // Nothing is deleted here. The signal leaves the confirmation, and whatever follows from it,
    // to the receiver.
    if (deleteEnabled())
        emit deleteResultsRequested();
}

void TranslationJobCardModel::dismiss()
{
    // While results are being deleted the call does nothing, so the last job's state is not
    // cleared from here in the middle of a deletion.
    if (dismissEnabled())
        m_jobs->clearLastFailure();
}

} // namespace qm
