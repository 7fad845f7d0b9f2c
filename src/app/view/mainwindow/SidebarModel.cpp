// SPDX-License-Identifier: GPL-3.0-or-later
#include "SidebarModel.h"

#include "AppearanceMenuModel.h"
#include "LanguageModelAvailability.h"
#include "MainWindowModel.h"
#include "WindowNavigation.h"
#include "ui/SettingsWatch.h"
#include "SidebarRowsModel.h"
#include "core/ApplicationPackage.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/DictationControl.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/LiveCaptionsControl.h"
#include "core/roles/TranslationJobControl.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "platform/UserDefaults.h"
#include "services/sources/ChannelBatchController.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "services/media/VideoDownloadController.h"
#include "services/transcription/TranscriptionStatus.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

// The version a package without a usable short version string shows.
const QString fallbackVersion = QStringLiteral("0.8");

// The first of "Selected", "Needs attention" and "Active" that applies.
QString accessibilityValue(const SidebarRow& row)
{
    // Selection comes first here but plays no part in markOf, so a selected activity row with a
    // failure is read out as selected while its mark still shows attention.
    if (row.isSelected)
        return localized(QStringLiteral("Selected"));
    if (row.needsAttention)
        return localized(QStringLiteral("Needs attention"));
    if (row.isActive)
        return localized(QStringLiteral("Active"));
    return {};
}

SidebarRow::Mark markOf(const SidebarRow& row)
{
    // A failure outranks the count: with two downloads running and a failed translation the row
    // shows attention, not 2. The count in turn outranks the plain active mark.
    if (row.needsAttention)
        return SidebarRow::Mark::attention;
    if (row.activityCount > 0)
        return SidebarRow::Mark::count;
    if (row.isActive)
        return SidebarRow::Mark::active;
    return SidebarRow::Mark::none;
}

} // namespace

SidebarModel::SidebarModel(MainWindowModel& window, const ApplicationPackage& package, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_version(package.shortVersion().isEmpty() ? fallbackVersion : package.shortVersion())
    , m_rows(new SidebarRowsModel(this))
    , m_menus(new AppearanceMenuModel(window.environment().requiredDefaults(), this))
{
    // Fills the rows before any input is observed, so the model is complete once constructed. It
    // needs m_rows, which the initializer list has already made.
    refresh();
    observeInputs();
}

SidebarModel::~SidebarModel() = default;

void SidebarModel::observeInputs()
{
    // Every input leads to the same full refresh, so no handler has to know which rows it affects.
    // Controllers that may be absent are tested first; SectionActivity::read treats a missing one
    // as idle. A new input to that reading needs a connection here too, or the rows will not
    // follow it.
    const MainWindowEnvironment& env = m_window.environment();
    const auto recompute = [this] { refresh(); };
    connect(m_window.navigation(), &WindowNavigation::selectedNavChanged, this, recompute);
    if (env.transcription)
        connect(env.transcription, &TranscriptionStatus::stateChanged, this, recompute);
    if (env.modelDownloads)
        connect(env.modelDownloads, &ModelDownloadCenter::itemsChanged, this, recompute);
    if (env.channelBatch)
        connect(env.channelBatch, &ChannelBatchController::changed, this, recompute);
    if (env.videoDownload)
        connect(env.videoDownload, &VideoDownloadController::changed, this, recompute);
    if (env.systemAudio)
        connect(env.systemAudio, &SystemAudioCaptureController::isRecordingChanged, this, recompute);
    if (env.translationJobs)
        connect(env.translationJobs.get(), &TranslationJobControl::changed, this, recompute);
    if (env.listening)
        connect(env.listening.get(), &ListeningControl::changed, this, recompute);
    if (env.dictation)
        connect(env.dictation.get(), &DictationControl::changed, this, recompute);
    if (env.liveCaptions)
        connect(env.liveCaptions.get(), &LiveCaptionsControl::changed, this, recompute);

    // The home row's title and hint follow the assistant switch.
    auto* assistantSwitch =
        new SettingsWatch(env.requiredDefaults(), {SettingsKeys::assistantEnabled.name()}, this);
    connect(assistantSwitch, &SettingsWatch::changed, this, recompute);
    if (env.adaptiveSetup)
        connect(env.adaptiveSetup.get(), &AdaptiveSetupControl::changed, this, recompute);
    // The rows hold translated texts, so they are rebuilt before textsChanged tells the views to
    // read the model's other texts again.
    InterfaceLanguage::followChanges(this, [this] {
        refresh();
        emit textsChanged();
    });
}

bool SidebarModel::assistantEnabled() const
{
    // Read from the defaults on each call, with no cached copy, so refresh always uses the current
    // switch.
    return SettingsKeys::assistantEnabled.read(m_window.environment().requiredDefaults());
}

void SidebarModel::refresh()
{
    // One reading serves all rows and the comparison at the end, so they cannot disagree if a
    // controller changes in between.
    const SectionActivity activity = SectionActivity::read(m_window.environment());
    const bool assistant = assistantEnabled();
    QList<SidebarRow> rows;
    rows.reserve(qsizetype(allNavCases.size()));
    for (const QuillmarshNav nav : allNavCases) {
        SidebarRow row;
        row.nav = nav;
        row.title = localized(navTitle(nav, assistant));
        row.hint = localized(navSubtitle(nav, assistant));
        // Home's hint would point to a switch that cannot be turned on here.
        if (nav == QuillmarshNav::home && !assistant && !languageModelUnavailableKey(m_window.environment()).isEmpty())
            row.hint = localized(QStringLiteral("Home \u2014 the assistant cannot run on this computer"));
        row.symbol = navSymbol(nav);
        row.isSelected = m_window.navigation()->selectedNav() == nav;
        row.isActive = activity.isSectionActive(nav);
        // Only the activity row gets a count and an attention flag here; the other sections show
        // their work through isActive.
        if (nav == QuillmarshNav::activity) {
            row.needsAttention = activity.activityNeedsAttention();
            row.activityCount = activity.runningActivityCount();
        }
        // Must follow the selection, activity, attention and count above, because markOf and
        // accessibilityValue read them from the row.
        row.mark = markOf(row);
        row.accessibilityValue = accessibilityValue(row);
        // The library and settings sit below a divider, apart from the sections that run work.
        row.dividerBefore = nav == QuillmarshNav::library;
        rows << row;
    }
    m_rows->setRows(rows);

    // Compares the two derived answers, not the whole readings. If one download ends as a
    // translation starts, the count stays 1 and no signal is sent, though the readings differ.
    const bool activityMoved = activity.runningActivityCount() != m_activity.runningActivityCount()
                               || activity.activityNeedsAttention() != m_activity.activityNeedsAttention();
    // Stored before the signal, so a refresh set off by a listener compares with this reading and
    // does not announce the same change again.
    m_activity = activity;
    if (activityMoved)
        emit activityChanged();
}

QString SidebarModel::versionLine() const
{
    // The word is translated on each read, but the number was fixed at construction. A package
    // with an empty short version gives "Version 0.8" in English.
    return localized(QStringLiteral("Version")) + QLatin1Char(' ') + m_version;
}

bool SidebarModel::isSectionActive(QuillmarshNav nav) const
{
    // Takes a fresh reading instead of using m_activity, so the answer does not depend on when
    // refresh last ran. The two questions below do the same.
    return SectionActivity::read(m_window.environment()).isSectionActive(nav);
}

int SidebarModel::runningActivityCount() const
{
    return SectionActivity::read(m_window.environment()).runningActivityCount();
}

bool SidebarModel::activityNeedsAttention() const
{
    return SectionActivity::read(m_window.environment()).activityNeedsAttention();
}

void SidebarModel::select(QuillmarshNav nav)
{
    // Changes no row itself: the selection comes back through selectedNavChanged, which runs
    // refresh.
    m_window.navigation()->selectSection(nav);
}

void SidebarModel::notePlacement(const QString& rowName, const QRectF& rectInWindow)
{
    // Skips repeats, so layout passes that leave a row in place add no log lines. An unknown name
    // reads as a default QRectF here.
    if (m_placements.value(rowName) == rectInWindow)
        return;
    m_placements.insert(rowName, rectInWindow);
    QuillmarshLog::app.debug(QStringLiteral("Sidebar row %1 at %2,%3 size %4x%5 in the window")
                                 .arg(rowName)
                                 .arg(qRound(rectInWindow.x()))
                                 .arg(qRound(rectInWindow.y()))
                                 .arg(qRound(rectInWindow.width()))
                                 .arg(qRound(rectInWindow.height())));
}

std::optional<QRectF> SidebarModel::placement(const QString& rowName) const
{
    const auto found = m_placements.constFind(rowName);
    // Tells a row that has no stored placement apart from one stored with an empty rectangle.
    if (found == m_placements.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace qm
