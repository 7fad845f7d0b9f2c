#pragma once

#include "platform/InMemoryUserDefaults.h"

namespace qm {

// The standard user defaults: one JSON object in a file, read once when created
// and written atomically (the whole file) after every change. A file that cannot
// be read or parsed starts an empty store and is left in place until the first
// change replaces it; one that cannot be parsed is first copied to
// "<file>.corrupt" so its values can still be recovered by hand.
class FileUserDefaults final : public InMemoryUserDefaults {
public:
    explicit FileUserDefaults(QString path);
    QString path() const { return m_path; }

protected:
    void didChange(const QString& key) override;

private:
    void save();

    QString m_path;
    std::mutex m_saveMutex; // keeps whole-file writes in change order
};

} // namespace qm
