// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/FilesDockModel.h"

#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslationLanguage.h"
#include "platform/UserDefaults.h"
#include "translation/engine/EitherStop.h"
#include "translation/engine/ModelNames.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationJobInputs.h"
#include "translation/jobs/TranslationJobRules.h"
#include "translation/view/TranslationPreset.h"
#include "ui/InterfaceLanguage.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace qm {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");
const QString failureFallback = QStringLiteral("Translation could not finish. Check Models & Quality and try again.");

QStringList localPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    return paths;
}

QString counted(const QString& key, qint64 count)
{
    return formatPlaceholders(localizedCount(key, count), {QString::number(count)});
}

} // namespace

FilesDockModel::FilesDockModel(TranslationJobController& jobs, UserDefaults& defaults, WorkPool& counts,
                               QObject* parent)
    : QObject(parent), m_jobs(jobs), m_defaults(defaults), m_counts(counts)
{
    connect(&m_jobs, &TranslationJobControl::changed, this, &FilesDockModel::changed);
    connect(&m_jobs, &TranslationJobController::draftChanged, this, &FilesDockModel::recount);
    InterfaceLanguage::followChanges(this, &FilesDockModel::changed);
    recount();
}

FilesDockModel::~FilesDockModel()
{
    m_countStop.request_stop();
}

void FilesDockModel::refresh()
{
    QM_EXPECT_MAIN_THREAD();
    emit changed();
}

void FilesDockModel::setForceRetranslate(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    if (value == m_forceRetranslate)
        return;
    m_forceRetranslate = value;
    emit changed();
}

void FilesDockModel::setLogOpener(const QString& logFile, std::function<void(const QUrl&)> openUrl)
{
    QM_EXPECT_MAIN_THREAD();
    m_logFile = logFile;
    m_openUrl = std::move(openUrl);
}

// Walks the draft's folders on the pool; a newer draft stops the count of an
// older one and takes its place.
void FilesDockModel::recount()
{
    const int generation = ++m_countGeneration;
    m_count.reset();
    emit changed();
    m_countStop.request_stop();
    m_countStop = std::stop_source();
    m_counts.start(
        this,
        [paths = localPaths(m_jobs.draftFiles()), draft = m_countStop.get_token()](std::stop_token drain) {
            const TranslationEngine::EitherStop stop(draft, std::move(drain));
            return countTranslatableFiles(paths, stop.token());
        },
        [this, generation](int count) {
            if (generation != m_countGeneration)
                return;
            m_count = count;
            emit changed();
        });
}

bool FilesDockModel::canStartFiles() const
{
    return !m_jobs.draftFiles().isEmpty() && !m_jobs.draftTargets().isEmpty() && m_jobs.server() && !m_jobs.isRunning();
}

QString FilesDockModel::filesHint() const
{
    if (m_jobs.isRunning())
        return localized(u"A translation is already running — stop it or wait for it to finish"_qs);
    if (m_jobs.draftFiles().isEmpty())
        return localized(u"Drop files or a folder first"_qs);
    if (m_jobs.draftTargets().isEmpty())
        return localized(u"Pick at least one language in TO"_qs);
    if (!m_jobs.server())
        return localized(u"The translation model is not ready yet — prepare it in Settings → Models & Quality"_qs);
    return formatPlaceholders(localized(u"Translate the selected files into %@"_qs), {targetSummary(3)});
}

QString FilesDockModel::targetSummary(int limit) const
{
    const QStringList& codes = m_jobs.draftTargets();
    QStringList names;
    for (qsizetype i = 0; i < codes.size() && i < limit; ++i)
        names.append(translationLanguageDisplayName(codes.at(i)));
    QString summary = names.join(u", "_qs);
    if (codes.size() > limit)
        summary += formatPlaceholders(localized(u" +%d more"_qs), {QString::number(codes.size() - limit)});
    return summary;
}

QString FilesDockModel::filesSummary() const
{
    if (m_jobs.draftFiles().isEmpty())
        return localized(u"Drop files or a folder to begin"_qs);
    const int files = countOrZero();
    const int languages = std::max<int>(1, int(m_jobs.draftTargets().size()));
    QStringList parts;
    if (files * languages == files)
        parts.append(counted(u"%d file(s)"_qs, files));
    else
        parts.append(formatPlaceholders(localized(u"%d files × %d languages = %d"_qs),
                                        {QString::number(files), QString::number(languages),
                                         QString::number(files * languages)}));
    const QString source = m_jobs.draftSourceLanguage();
    parts.append(source == u"auto"_qs
                     ? localized(u"from auto-detect"_qs)
                     : formatPlaceholders(localized(u"from %@"_qs), {translationLanguageDisplayName(source)}));
    if (SettingsKeys::developerMode.read(m_defaults) && SettingsKeys::showModelNames.read(m_defaults))
        parts.append(m_jobs.server()
                         ? TranslationEngine::modelTierLabel(m_jobs.server()->model).section(u" ("_qs, 0, 0)
                         : u"auto"_qs);
    const bool thinking = effectiveThinking(SettingsKeys::translateThinking.read(m_defaults), m_jobs.server(), true);
    parts.append(localized(thinking ? u"extra reasoning on"_qs : u"extra reasoning off"_qs));
    const auto style = TranslationEngine::styleFromRawValue(SettingsKeys::translateStyleRaw.read(m_defaults));
    parts.append(localized(styleName(style.value_or(TranslationEngine::Style::natural))));
    return parts.join(separator);
}

QString FilesDockModel::destinationLine() const
{
    if (m_jobs.draftFiles().isEmpty())
        return localized(u"Saved next to the original, in a “translate” folder"_qs);
    const QString folder = QFileInfo(QFileInfo(m_jobs.draftFiles().first().toLocalFile()).path()).fileName();
    if (m_jobs.draftTargets().isEmpty())
        return formatPlaceholders(localized(u"Saved in “%@” → translate"_qs), {folder});
    return formatPlaceholders(localized(u"Saved in “%@” → translate → %@"_qs), {folder, targetSummary(3)});
}

QString FilesDockModel::translateButtonTitle() const
{
    if (m_jobs.draftFiles().isEmpty() || m_jobs.draftTargets().isEmpty())
        return localized(u"Translate files"_qs);
    const int count = countOrZero();
    const QString head = count > 1 ? formatPlaceholders(localized(u"Translate %d files"_qs), {QString::number(count)})
                                   : localized(u"Translate file"_qs);
    return head + u" \u2192 "_qs + targetSummary(2);
}

bool FilesDockModel::filesReady() const
{
    return !m_jobs.draftFiles().isEmpty();
}

QString FilesDockModel::filesDetail() const
{
    return filesReady() ? counted(u"%d item(s) selected"_qs, m_jobs.draftFiles().size()) : localized(u"Choose…"_qs);
}

bool FilesDockModel::targetsReady() const
{
    return !m_jobs.draftTargets().isEmpty();
}

QString FilesDockModel::targetsDetail() const
{
    return targetsReady() ? formatPlaceholders(localized(u"%d selected"_qs), {QString::number(m_jobs.draftTargets().size())})
                          : localized(u"Choose one or more"_qs);
}

bool FilesDockModel::modelReady() const
{
    return m_jobs.isModelOnDisk();
}

QString FilesDockModel::modelDetail() const
{
    if (modelReady())
        return localized(u"Ready"_qs);
    // A chosen model that is not on this computer says so, not "Ready".
    return localized(m_jobs.server() ? u"Not downloaded"_qs : u"Set up"_qs);
}

bool FilesDockModel::showLogButton() const
{
    return SettingsKeys::developerMode.read(m_defaults);
}

bool FilesDockModel::showReviewButton() const
{
    return !m_jobs.draftFiles().isEmpty() || !m_jobs.state().completedOutputs.isEmpty();
}

bool FilesDockModel::showRunningCard() const
{
    return m_jobs.isRunning();
}

double FilesDockModel::progress() const
{
    const int total = m_jobs.totalUnits();
    return total >= 1 ? std::clamp(double(m_jobs.completedUnits()) / double(total), 0.0, 1.0) : 0.0;
}

QString FilesDockModel::runningStatus() const
{
    const QString text = localized(m_jobs.note());
    if (!SettingsKeys::showModelNames.read(m_defaults) && containsTechnicalDetail(text))
        return localized(u"Translation is running locally…"_qs);
    return text;
}

bool FilesDockModel::showResultCard() const
{
    return !m_jobs.isRunning() && !m_jobs.lastSummary().isEmpty();
}

int FilesDockModel::resultTone() const
{
    return m_jobs.lastRunFailed() ? 3 : m_jobs.canResume() ? 2 : 1;
}

QString FilesDockModel::resultSymbol() const
{
    if (m_jobs.lastRunFailed())
        return u"exclamationmark.octagon.fill"_qs;
    return m_jobs.canResume() ? u"exclamationmark.triangle.fill"_qs : u"checkmark.circle.fill"_qs;
}

QString FilesDockModel::resultMessage() const
{
    const QString summary = m_jobs.lastSummary();
    // A failed run names the cause its last failed file recorded, never one
    // read back from the summary's words.
    if (m_jobs.lastRunFailed())
        return userFacingErrorMessage(CausedFailure{summary, m_jobs.state().lastFailureCause}, failureFallback);
    const QString text = localized(summary);
    if (!SettingsKeys::showModelNames.read(m_defaults) && containsTechnicalDetail(text))
        return localized(m_jobs.canResume() ? u"Translation finished with some files left. Run again to finish."_qs
                                            : u"Translation finished."_qs);
    return text;
}

bool FilesDockModel::showRetry() const
{
    return m_jobs.lastRunFailed() && m_jobs.state().last.has_value() && !m_jobs.canResume();
}

bool FilesDockModel::showResume() const
{
    return m_jobs.canResume();
}

QString FilesDockModel::resumeHelp() const
{
    return localized(m_forceRetranslate ? u"Start over — done chapters will be re-translated"_qs
                                        : u"Finish the unfinished parts — done chapters are kept"_qs);
}

bool FilesDockModel::revealEnabled() const
{
    return m_jobs.hasCompletedOutputOnDisk();
}

QString FilesDockModel::revealHelp() const
{
    return localized(revealEnabled() ? u"Reveal the translated files in the file manager"_qs
                                     : u"Nothing was written in the last run"_qs);
}

void FilesDockModel::startFilesRun()
{
    QM_EXPECT_MAIN_THREAD();
    if (!canStartFiles())
        return;
    TranslationJobControl::Job job;
    job.files = m_jobs.draftFiles();
    const QString source = m_jobs.draftSourceLanguage();
    job.sourceLanguage = source == u"auto"_qs ? std::nullopt : std::optional<QString>(source);
    job.targetLanguages = m_jobs.draftTargets();
    job.thinking = effectiveThinking(SettingsKeys::translateThinking.read(m_defaults), m_jobs.server(), true);
    const auto style = TranslationEngine::styleFromRawValue(SettingsKeys::translateStyleRaw.read(m_defaults));
    job.style = TranslationEngine::rawValue(style.value_or(TranslationEngine::Style::natural));
    m_jobs.start(job, m_forceRetranslate);
}

void FilesDockModel::stopRun()
{
    QM_EXPECT_MAIN_THREAD();
    m_jobs.stop();
}

void FilesDockModel::runAgain()
{
    QM_EXPECT_MAIN_THREAD();
    const std::optional<TranslationJobControl::Job> last = m_jobs.state().last;
    if (m_jobs.isRunning() || m_jobs.isDeletingResults() || !last)
        return;
    m_jobs.start(*last, m_forceRetranslate);
}

void FilesDockModel::reveal()
{
    QM_EXPECT_MAIN_THREAD();
    m_jobs.revealCompletedOutputs();
}

void FilesDockModel::hideResult()
{
    QM_EXPECT_MAIN_THREAD();
    m_jobs.clearLastFailure();
}

void FilesDockModel::openTranslationLog()
{
    QM_EXPECT_MAIN_THREAD();
    const QString target = QFileInfo::exists(m_logFile) ? m_logFile : QFileInfo(m_logFile).path();
    if (target.isEmpty())
        return;
    const QUrl url = QUrl::fromLocalFile(target);
    if (m_openUrl)
        m_openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace qm
