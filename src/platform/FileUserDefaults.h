#pragma once

#include "platform/InMemoryUserDefaults.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace qm {

// The standard user defaults: one JSON object in a file, read once when created.
// Changes apply in memory at once; a background writer then writes the whole
// file atomically, coalescing a burst of changes into one write, so a setting
// changed on the main thread never waits for the disk. `flush` waits for the
// writer (the application calls it on exit; the destructor does too).
// A file that cannot be read or parsed starts an empty store and is left in
// place until the first change replaces it; one that cannot be parsed is first
// copied to "<file>.corrupt" so its values can still be recovered by hand.
class FileUserDefaults final : public InMemoryUserDefaults {
public:
    explicit FileUserDefaults(QString path);
    ~FileUserDefaults() override;

    QString path() const { return m_path; }

    // Waits up to `bound` until every change made so far is on disk (or its
    // write has failed); false when the bound ran out first.
    bool flush(std::chrono::milliseconds bound = std::chrono::seconds(5)) override;

protected:
    void didChange(const QString& key) override;

private:
    void runWriter(std::stop_token token);
    void save();

    QString m_path;
    std::mutex m_writerMutex;
    std::condition_variable_any m_writerChanged;
    quint64 m_requested = 0; // changes made
    quint64 m_saved = 0;     // changes covered by a finished write
    std::jthread m_writer;
};

} // namespace qm
