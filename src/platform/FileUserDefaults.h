// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaultsFile.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <vector>
#include <thread>

namespace qm {

// The standard user defaults: one JSON object in a file, read once when created.
// Changes apply in memory at once; a background writer then writes the whole
// file atomically, coalescing a burst of changes into one write, so a setting
// changed on the main thread never waits for the disk. `flush` waits for the
// writer (the application calls it on exit; the destructor does too).
// What is read and where changes go, when the path holds a damaged file, a
// file that cannot be read or a symbolic link: see UserDefaultsFile. When
// changes can be kept for the session only, the store says why, once, when it
// is created; when a write fails (a full disk, a folder that went away), it
// says so once, and again only after a later write has worked. On creation it
// also removes the temporary files that a write killed part-way left beside
// its file.
class FileUserDefaults final : public InMemoryUserDefaults {
public:
    // Receives, from any thread, each message saying why changes are not saved.
    using Report = std::function<void(const QString& message)>;

    // The store behind UserDefaults::standard().
    static FileUserDefaults& standard();

    // Without `report`, messages go to the system log until `setProblemReport`
    // names where they go.
    explicit FileUserDefaults(QString path, Report report = {});
    ~FileUserDefaults() override;

    QString path() const { return m_path; }
    // Why changes are kept for this session only; empty when they are saved.
    QString sessionOnlyReason() const { return m_sessionOnlyReason; }

    // Waits up to `bound` until every change made so far is on disk (or its
    // write has failed); false when the bound ran out first or the last write
    // failed. Changes kept for the session only need no write: true.
    bool flush(std::chrono::milliseconds bound = std::chrono::seconds(5)) override;

    // Where later messages go. What no report has had yet (the session-only
    // reason, a write failure not mended since) goes there at once.
    void setProblemReport(Report report);

protected:
    void didChange(const QString& key) override;

private:
    FileUserDefaults(UserDefaultsFile file, QString path, const Report& report);

    void runWriter(std::stop_token token);
    // False when the write failed; `failure` then says why.
    bool save(QString& failure);
    void reportWriteResult(bool saved, const QString& failure);
    void report(const QString& message);

    QString m_path;
    QString m_writePath; // empty: changes are kept for the session only
    QString m_sessionOnlyReason;
    std::mutex m_writerMutex;
    std::condition_variable_any m_writerChanged;
    quint64 m_requested = 0; // changes made
    quint64 m_saved = 0;     // changes covered by a finished write
    bool m_lastWriteFailed = false;
    Report m_report;                // guarded by m_writerMutex
    bool m_reasonReported = false;  // the session-only reason reached a report
    QString m_failure;              // why the failing writes fail
    bool m_failureReported = false; // m_failure reached a report
    std::jthread m_writer;
};

} // namespace qm
