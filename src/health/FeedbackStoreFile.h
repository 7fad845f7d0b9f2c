// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackStore.h"

#include <QString>

#include <functional>

namespace qm {

// The feedback queue file on disk. Saving writes the whole file atomically
// with mode 0600 (a fresh file created exclusively, never through a link,
// flushed, then renamed over the old one) into a folder set to 0700 on every
// save; a link at the file's place is never followed. A file that could not
// be read or decoded, or one with records that do not decode (the others are
// loaded), is moved aside, as "queue-v1.json.unreadable-<stamp>", before the
// first save would replace it, so the tickets it holds are never lost to an
// overwrite. Loading first removes the temporaries of saves a killed process
// did not finish.
class FeedbackStoreFile {
public:
    enum class Outcome { missing, loaded, unreadable };
    struct Loaded {
        Outcome outcome = Outcome::missing;
        FeedbackStore store;
    };

    // `stamp` names the moved-aside copy (the service's clock, as ISO text).
    FeedbackStoreFile(QString path, std::function<QString()> stamp);

    const QString& path() const { return m_path; }
    bool exists() const;

    Loaded load();
    // True when the file holds `store` afterwards.
    bool save(const FeedbackStore& store);

    // Larger files are not read: the queue is bounded far below this.
    static constexpr qint64 maximumBytes = 64 * 1024 * 1024;

private:
    bool moveUnreadableAside();

    QString m_path;
    std::function<QString()> m_stamp;
    bool m_unreadable = false;
};

// Sets `folder` to 0700 after creating it and what is missing above it; false
// when it is not a folder of the user's afterwards.
bool preparePrivateFolder(const QString& folder);

} // namespace qm
