// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/WatchedFoldersService.h"

#include "base/ThreadContract.h"
#include "core/QuillmarshLog.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/TranscriptionControl.h"
#include "services/media/MediaExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace qm {

namespace {

constexpr int settledReads = 3; // equal sizes after the first read: four reads in all

} // namespace

WatchedFoldersService::WatchedFoldersService(std::chrono::milliseconds checkInterval, QObject* parent)
    : QObject(parent), m_interval(checkInterval)
{
}

WatchedFoldersService::~WatchedFoldersService() = default;

void WatchedFoldersService::attach(TranscriptionControl& transcription, Reporting reporting)
{
    QM_EXPECT_MAIN_THREAD();
    m_transcription = &transcription;
    m_reporting = std::move(reporting);
    startQueueIfNeeded();
}

void WatchedFoldersService::setActivity(const QString& text)
{
    m_lastActivity = text;
    emit changed();
}

void WatchedFoldersService::start(const QString& folderPath)
{
    QM_EXPECT_MAIN_THREAD();
    const QString previousFolder = m_folder;
    const QSet<QString> previousChecks = m_checking;
    stop();
    const QDir folder(folderPath);
    const QString absolute = folder.absolutePath();
    const bool sameFolder = absolute == previousFolder;
    if (!sameFolder) {
        // Files waiting in another folder are not this watch's work.
        m_queue.clear();
    }
    m_folder = absolute;
    const QFileInfo info(absolute);
    if (!info.isDir() || !info.isReadable() || !folder.exists()) {
        setActivity(QStringLiteral("Can't open folder: ") + folderPath);
        return;
    }
    m_watcher = std::make_unique<QFileSystemWatcher>();
    if (!m_watcher->addPath(absolute)) {
        m_watcher.reset();
        setActivity(QStringLiteral("Can't open folder: ") + folderPath);
        return;
    }
    const int generation = m_generation;
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this, generation] {
        if (generation == m_generation)
            scan();
    });
    m_watching = true;
    // Scripts that drive the application wait for this line before adding files.
    QuillmarshLog::app.info(QStringLiteral("Watched folder: watching for new media"));
    // What the folder holds now is left alone, except what an earlier watch of
    // the same folder was still settling or had queued.
    const QSet<QString> queued(m_queue.cbegin(), m_queue.cend());
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (queued.contains(path) || path == m_running)
            continue;
        if (sameFolder && previousChecks.contains(path)) {
            m_checking.insert(path);
            scheduleCheck(path, Check{});
            continue;
        }
        m_processed.insert(path);
    }
    setActivity(QStringLiteral("Watching ") + info.fileName());
    startQueueIfNeeded();
}

void WatchedFoldersService::stop()
{
    QM_EXPECT_MAIN_THREAD();
    ++m_generation;
    m_watcher.reset();
    m_checking.clear();
    // The queue stays: only files whose job ran count as processed, and a
    // restart of the same folder goes on with them.
    m_watching = false;
    emit changed();
}

void WatchedFoldersService::scan()
{
    if (!m_watching)
        return;
    const QDir folder(m_folder);
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    const QSet<QString> queued(m_queue.cbegin(), m_queue.cend());
    for (const QFileInfo& entry : entries) {
        const QString path = entry.filePath();
        if (m_processed.contains(path) || m_checking.contains(path) || queued.contains(path) || path == m_running)
            continue;
        if (mediaFileExtensions().contains(entry.suffix().toLower())) {
            m_checking.insert(path);
            scheduleCheck(path, Check{});
        } else {
            m_processed.insert(path);
        }
    }
}

void WatchedFoldersService::scheduleCheck(const QString& path, Check check)
{
    QPointer<WatchedFoldersService> self(this);
    const int generation = m_generation;
    QTimer::singleShot(m_interval, this, [self, generation, path, check] {
        if (self)
            self->checkStability(generation, path, check);
    });
}

void WatchedFoldersService::checkStability(int generation, const QString& path, Check check)
{
    if (!m_watching || generation != m_generation || !m_checking.contains(path))
        return;
    if (m_processed.contains(path)) {
        m_checking.remove(path);
        return;
    }
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : -1;
    if (size > 0 && size == check.lastSize) {
        if (++check.stableCount >= settledReads) {
            m_checking.remove(path);
            m_queue.append(path);
            startQueueIfNeeded();
            return;
        }
    } else {
        check.stableCount = 0;
    }
    if (check.remaining > 1) {
        check.lastSize = size;
        --check.remaining;
        scheduleCheck(path, check);
    } else {
        // Given up; a later event of the folder finds it again.
        m_checking.remove(path);
    }
}

void WatchedFoldersService::startQueueIfNeeded()
{
    // Files wait while no service is attached: dropping them would lose them.
    if (!m_watching || !m_running.isEmpty() || m_queue.isEmpty() || !m_transcription)
        return;
    m_running = m_queue.takeFirst();
    setActivity(QStringLiteral("Transcribing ") + QFileInfo(m_running).fileName() + QStringLiteral("…"));
    if (m_reporting.clearLastJobFailed)
        m_reporting.clearLastJobFailed();
    struct Outcome {
        bool saved = false;
        bool cancelled = false;
    };
    m_transcriptions.start(
        this,
        [service = m_transcription, path = m_running](std::stop_token stop) {
            const bool saved = service->transcribeMedia(path, stop);
            return Outcome{saved, stop.stop_requested()};
        },
        [this, path = m_running](const Outcome& outcome) { transcribed(path, outcome.saved, outcome.cancelled); });
}

void WatchedFoldersService::transcribed(const QString& path, bool saved, bool cancelled)
{
    m_running.clear();
    // Product health keeps each only with the user's consent, which it checks.
    ProductHealthControl* health = m_reporting.health ? m_reporting.health() : nullptr;
    if (health && saved)
        health->reportTaskSucceeded(FeedbackContext::transcription);
    else if (health && !cancelled && m_reporting.lastJobFailed && m_reporting.lastJobFailed())
        health->reportOperationFailure(FeedbackContext::transcription, FeedbackErrorCode::engineFailed);
    if (cancelled)
        m_queue.prepend(path); // its job did not run to the end: it waits again
    else
        m_processed.insert(path);
    startQueueIfNeeded();
}

} // namespace qm
