// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionalPackCardModel.h"

#include "ModelsPaneJobs.h"
#include "PaneWork.h"
#include "RegionalPackInstaller.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/AppSettings.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

#include <algorithm>

namespace qm {

namespace {

// Offers the regional recognition packs as a list of options, stores the user's choice and
// installs the chosen pack. The stored setting, the released packs and two readiness flags feed
// rebuild, which writes all rows anew and emits changed. install opens a ticket in the job slot on
// the main thread, runs the installer on a worker and brings back an InstallOutcome, from which
// the main thread updates the flags and closes the ticket. Busy state, note and error are kept in
// that slot, not here, and are read from it on demand.
constexpr auto slot = ModelsPaneJob::regionalPack;

// What an installation came to, read on the worker that ran it.
struct InstallOutcome {
    // When this is set, the two readiness fields were never read: their false means unknown, not
    // missing, and they must not be applied.
    bool cancelled = false;
    bool loaded = false;
    bool compactReady = false;
    bool qualityReady = false;
};

} // namespace

RegionalPackCardModel::RegionalPackCardModel(const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.settings != nullptr) {
        // Both settings change what the rows contain, so the list is rebuilt. A job change below
        // only emits changed, because no row depends on the slot's state.
        connect(m_context.settings, &AppSettings::gigaAMMultilingualModeRawChanged, this, &RegionalPackCardModel::rebuild);
        connect(m_context.settings, &AppSettings::showModelNamesChanged, this, &RegionalPackCardModel::rebuild);
    }
    if (m_context.jobs != nullptr) {
        connect(m_context.jobs, &ModelsPaneJobs::jobChanged, this, [this](ModelsPaneJob job) {
            if (job == slot)
                emit changed();
        });
    }
    InterfaceLanguage::followChanges(this, &RegionalPackCardModel::rebuild);
    rebuild();
}

// Without an installer no pack counts as released, so hasPacks is false and the list holds only
// the Off row.
bool RegionalPackCardModel::isReleased(GigaAMMultilingualMode mode) const
{
    return m_context.regionalPacks != nullptr && m_context.regionalPacks->isReleased(mode);
}

bool RegionalPackCardModel::hasPacks() const
{
    QM_EXPECT_MAIN_THREAD();
    const auto modes = GigaAMMultilingualModes::allCases();
    return std::any_of(modes.begin(), modes.end(), [this](GigaAMMultilingualMode mode) { return isReleased(mode); });
}

// Returns nothing when there are no settings, when the stored value is unknown or when its pack is
// not released. The stored value itself is left untouched.
std::optional<GigaAMMultilingualMode> RegionalPackCardModel::selectedMode() const
{
    if (m_context.settings == nullptr)
        return std::nullopt;
    const auto mode = gigaAMMultilingualModeFromRaw(m_context.settings->gigaAMMultilingualModeRaw());
    // A stored pack this build cannot install reads as Off: nothing can run it.
    if (!mode || !isReleased(*mode))
        return std::nullopt;
    return mode;
}

bool RegionalPackCardModel::qualityFits() const
{
    // The limit is inclusive: a computer with exactly maximumModelMemoryBytes qualifies.
    // ModelsPaneStatus applies the same constant to its large-pack flag.
    return m_context.regionalPacks != nullptr && m_context.regionalPacks->physicalMemoryBytes() >= maximumModelMemoryBytes;
}

bool RegionalPackCardModel::showModelNames() const
{
    return m_context.settings != nullptr && m_context.settings->showModelNames();
}

bool RegionalPackCardModel::statusReady() const
{
    QM_EXPECT_MAIN_THREAD();
    const auto mode = selectedMode();
    if (!mode)
        return false;
    // Each pack has its own flag, so an installed compact pack does not make a selected large one
    // ready.
    return *mode == GigaAMMultilingualMode::maximum600M ? qualityReady() : compactReady();
}

// Meaningful only while a pack is selected: with Off, statusReady is false too and the second
// sentence is returned.
QString RegionalPackCardModel::statusText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (statusReady())
        return localized("Installed on this computer · starts automatically for supported files");
    return localized("Selected, but not installed. Nothing downloads until you press Install.");
}

bool RegionalPackCardModel::busy() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.jobs != nullptr && m_context.jobs->isBusy(slot);
}

QString RegionalPackCardModel::noteText() const
{
    QM_EXPECT_MAIN_THREAD();
    const QString note = m_context.jobs != nullptr ? m_context.jobs->note(slot) : QString();
    if (note.isEmpty())
        return {};
    // The slot holds the untranslated text and translation happens on each read, so a note follows
    // a change of interface language. The check for technical detail looks at the translated text,
    // which is what the user would see.
    const QString shown = localized(note);
    // Repository names, files and sizes stay hidden unless model names are asked for.
    if (!showModelNames() && containsTechnicalDetail(shown))
        return localized("Preparing…");
    return shown;
}

QString RegionalPackCardModel::errorText() const
{
    QM_EXPECT_MAIN_THREAD();
    const QString error = m_context.jobs != nullptr ? m_context.jobs->error(slot) : QString();
    return error.isEmpty() ? QString() : localized(error);
}

// With a known size the result is the translated lead, a middle dot and the size; with a size of
// 0, which a missing installer also gives, it is the lead alone.
QString RegionalPackCardModel::packDetail(const char* lead, GigaAMMultilingualMode mode) const
{
    // A pack whose files are not pinned in this build has no known size: none is shown.
    const qint64 bytes = m_context.regionalPacks != nullptr ? m_context.regionalPacks->downloadBytes(mode) : 0;
    if (bytes <= 0)
        return localized(lead);
    return localized(lead) + QStringLiteral(" · ") + localizedDataSize(bytes);
}

void RegionalPackCardModel::rebuild()
{
    const auto mode = selectedMode();
    const bool names = showModelNames();
    const QString installed = localized("installed");
    QList<RegionalPackOption> rows;
    // The Off row is marked as chosen whenever selectedMode is empty, so it also stands for a
    // stored pack that is unknown or not released. That way a row is marked even when the stored
    // pack has none.
    rows.append({QString(), localized("Off"), localized("Keep the normal automatic speech route."), QString(), !mode, false});
    // Only the packs this build can install are offered.
    if (isReleased(GigaAMMultilingualMode::compact220M))
        rows.append({rawValue(GigaAMMultilingualMode::compact220M),
                     names ? QStringLiteral("GigaAM Multilingual CTC 220M") : localized("Regional recognition · compact"),
                     packDetail("Russian, Kazakh, Kyrgyz and Uzbek files", GigaAMMultilingualMode::compact220M),
                     compactReady() ? installed : QString(), mode == GigaAMMultilingualMode::compact220M, false});
    // The large pack stays listed on a computer with too little memory, but its detail then states
    // the requirement and its last field becomes true. Comparing an empty `mode` with a pack gives
    // false, so with Off this row is not marked.
    if (isReleased(GigaAMMultilingualMode::maximum600M))
        rows.append({rawValue(GigaAMMultilingualMode::maximum600M),
                     names ? QStringLiteral("GigaAM Multilingual Large CTC 600M")
                           : localized("Regional recognition · quality"),
                     packDetail(qualityFits() ? "Higher-capacity regional file recognition"
                                              : "Requires a computer with at least 24 GB of memory",
                                GigaAMMultilingualMode::maximum600M),
                     qualityReady() ? installed : QString(), mode == GigaAMMultilingualMode::maximum600M,
                     !qualityFits()});
    // The rows are replaced before changed is emitted, so listeners find the new list.
    m_options.setOptions(rows);
    emit changed();
}

void RegionalPackCardModel::select(const QString& modeRaw)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.settings == nullptr)
        return;
    // The value is stored as given; selectedMode decides later whether it names a pack that can be
    // used.
    m_context.settings->setGigaAMMultilingualModeRaw(modeRaw);
    // An error left by an earlier attempt would otherwise stay on display next to the new choice.
    if (m_context.jobs != nullptr)
        m_context.jobs->clearError(slot);
    rebuild();
}

void RegionalPackCardModel::install()
{
    QM_EXPECT_MAIN_THREAD();
    const auto mode = selectedMode();
    RegionalPackInstaller* installer = m_context.regionalPacks;
    ModelsPaneJobs* jobs = m_context.jobs;
    // Checked before the ticket is opened, so a press with Off selected, or during a running
    // installation, leaves the slot as it is.
    if (!mode || installer == nullptr || jobs == nullptr || busy())
        return;
    const ModelsPaneJobs::Ticket ticket = jobs->begin(slot);
    jobs->report(ticket, QStringLiteral("Preparing…"));
    // Every progress message is judged on the main thread against the ticket,
    // so one that arrives after the outcome is dropped.
    auto progress = jobs->reporter(ticket);
    // The worker gets its own copies of the mode, the ticket and the reporter and does not touch
    // this object. The installer is a plain pointer, so it has to outlive the work.
    runPaneWork(
        m_context.workPool(), this,
        [installer, mode = *mode, ticket, progress] {
            InstallOutcome outcome;
            outcome.loaded = installer->install(mode, progress, ticket.stop);
            // Read after install returns, so a stop requested near the end counts as cancelled
            // even if install reported success.
            outcome.cancelled = ticket.stop.stop_requested();
            if (!outcome.cancelled) {
                // Both packs are checked, not just the one installed, because applyReadiness
                // overwrites both flags.
                outcome.compactReady = installer->isReady(GigaAMMultilingualMode::compact220M);
                outcome.qualityReady = installer->isReady(GigaAMMultilingualMode::maximum600M);
            }
            return outcome;
        },
        [this, ticket](InstallOutcome outcome) {
            ModelsPaneJobs& jobs = *m_context.jobs;
            // A cancelled run passes no error, keeps the previous readiness flags and bumps no
            // tick.
            if (outcome.cancelled) {
                jobs.finish(ticket, QStringLiteral("Cancelled"));
                return;
            }
            // Applied before the ticket is finished, so the rows already show the new state when
            // the job ends.
            applyReadiness({outcome.compactReady, outcome.qualityReady});
            if (outcome.loaded) {
                jobs.finish(ticket, QStringLiteral("Installed on this computer"));
            } else {
                // With model names shown, the engine's last message says what failed.
                const QString note = jobs.note(slot);
                // The note was fetched before this call, while it was still the installer's last
                // message. It is passed on as the note in either case; with model names hidden,
                // the general sentence takes its place as the error.
                jobs.finish(ticket, note,
                            showModelNames() ? note
                                             : QStringLiteral("The optional file recognition pack could not be installed."));
            }
            // Reached after success and after failure alike, since a failed attempt may also have
            // changed what is on disk.
            jobs.bumpRefreshTick();
        });
}

// Only asks for the stop. The installation ends when the installer returns on the worker, and the
// handler in install then closes the ticket.
void RegionalPackCardModel::cancel()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.jobs != nullptr)
        m_context.jobs->cancel(slot);
}

// Without an installer the flags keep their last values. Otherwise both checks run on a worker,
// and the result is dropped if this card is gone by then.
void RegionalPackCardModel::refreshReadiness()
{
    QM_EXPECT_MAIN_THREAD();
    RegionalPackInstaller* installer = m_context.regionalPacks;
    if (installer == nullptr)
        return;
    runPaneWork(
        m_context.workPool(), this,
        [installer] {
            return Readiness{installer->isReady(GigaAMMultilingualMode::compact220M),
                             installer->isReady(GigaAMMultilingualMode::maximum600M)};
        },
        [this](Readiness readiness) { applyReadiness(readiness); });
}

// Main thread only, as it writes the flags the getters read. Both are set before the single
// rebuild, so no listener sees one new and one old value.
void RegionalPackCardModel::applyReadiness(Readiness readiness)
{
    m_compactReady = readiness.compact;
    m_qualityReady = readiness.quality;
    rebuild();
}

} // namespace qm
