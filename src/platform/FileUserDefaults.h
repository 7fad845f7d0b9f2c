// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaultsFile.h"

#include <chrono>
#include <condition_variable>
#include <functional>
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
// is created. On creation it also removes the temporary files that a write
// killed part-way left beside its file.
class FileUserDefaults final : public InMemoryUserDefaults {
public:
    // Receives the one message saying why changes will not be saved.
    using Report = std::function<void(const QString& message)>;

    // Without `report`, the message goes to the system log.
    explicit FileUserDefaults(QString path, Report report = {});
    ~FileUserDefaults() override;

    QString path() const { return m_path; }
    // Why changes are kept for this session only; empty when they are saved.
    QString sessionOnlyReason() const { return m_sessionOnlyReason; }

    // Waits up to `bound` until every change made so far is on disk (or its
    // write has failed); false when the bound ran out first.
    bool flush(std::chrono::milliseconds bound = std::chrono::seconds(5)) override;

protected:
    void didChange(const QString& key) override;

private:
    FileUserDefaults(UserDefaultsFile file, QString path, const Report& report);

    void runWriter(std::stop_token token);
    void save();

    QString m_path;
    QString m_writePath; // empty: changes are kept for the session only
    QString m_sessionOnlyReason;
    std::mutex m_writerMutex;
    std::condition_variable_any m_writerChanged;
    quint64 m_requested = 0; // changes made
    quint64 m_saved = 0;     // changes covered by a finished write
    std::jthread m_writer;
};

} // namespace qm
