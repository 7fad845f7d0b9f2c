// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace qm {

class ProductHealthControl;
class TranscriptionControl;

// Watches one folder and transcribes, one at a time, every audio or video file
// that lands in it after the watch started, once its size has settled. The
// folder's events come from inotify through QFileSystemWatcher. Observable
// (`changed` follows `isWatching` and `lastActivity`); main thread only.
class WatchedFoldersService final : public QObject {
    Q_OBJECT

public:
    // The time between two size reads of a new file.
    explicit WatchedFoldersService(std::chrono::milliseconds checkInterval = std::chrono::milliseconds(750),
                                   QObject* parent = nullptr);
    ~WatchedFoldersService() override;

    bool isWatching() const { return m_watching; }
    QString lastActivity() const { return m_lastActivity; }

    // How a file's transcription is reported to product health: the
    // service's failure flag, cleared before each file and read after it.
    struct Reporting {
        std::function<ProductHealthControl*()> health;
        std::function<void()> clearLastJobFailed;
        std::function<bool()> lastJobFailed;
    };

    // Hands over the service that transcribes the files; files queued before
    // it came start now.
    void attach(TranscriptionControl& transcription, Reporting reporting = {});
    // Starts watching `folderPath`, replacing any watch. A restart of the same
    // folder keeps the files that were waiting.
    void start(const QString& folderPath);
    void stop();

    // The files waiting for their transcription, first in, first out.
    QStringList queuedFiles() const { return m_queue; }

signals:
    void changed();

private:
    struct Check {
        qint64 lastSize = -1;
        int stableCount = 0;
        int remaining = 40;
    };

    void scan();
    void scheduleCheck(const QString& path, Check check);
    void checkStability(int generation, const QString& path, Check check);
    void startQueueIfNeeded();
    void transcribed(const QString& path, bool saved, bool cancelled);
    void setActivity(const QString& text);

    std::chrono::milliseconds m_interval;
    TranscriptionControl* m_transcription = nullptr;
    Reporting m_reporting;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    QString m_folder;
    bool m_watching = false;
    QString m_lastActivity;
    int m_generation = 0;
    QSet<QString> m_processed;
    QSet<QString> m_checking;
    QStringList m_queue;
    // The file being transcribed, empty when none.
    QString m_running;
    // Last: the running file's transcription; its drain stops it and waits
    // for it before the rest goes.
    WorkPool m_transcriptions;
};

} // namespace qm
