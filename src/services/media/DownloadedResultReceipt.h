// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// Proof, kept in memory only, that a file saved into Downloads is still the
// very file that was saved: before the saved-file card moves it to the Trash,
// and after it puts it back, the file at the recorded place must be in the
// same folder (links resolved) and have the same identity. Failures throw
// FileError: no permission for a wrong place, a wrong kind of item or a
// changed identity; read-unknown for attributes the system did not report;
// the system's own error when the file cannot be examined at all.
struct DownloadedResultReceipt {
    // What tells one file apart from another that later took its path.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        // Nanoseconds since the epoch. Some file systems keep no birth time: it
        // is then absent on both sides and the other fields decide, since the
        // change time is no substitute (moving to the Trash changes it).
        std::optional<qint64> createdAt;
        qint64 modifiedAt = 0;
        quint64 size = 0;

        bool operator==(const Identity&) const = default;

        // A regular file's identity, never following a symbolic link.
        static Identity read(const QString& path);
    };
    using IdentityReader = std::function<Identity(const QString& path)>;

    QString file;      // the saved file, standardized, links not resolved
    QString downloads; // the Downloads folder, links resolved
    Identity identity;

    // The receipt of a file saved directly into `downloadsFolder`.
    static DownloadedResultReceipt make(const QString& savedFile, const QString& downloadsFolder,
                                        const IdentityReader& reader = Identity::read);
    // Returns when the receipt's file is still the saved file; throws otherwise.
    void verifyCurrentFile(const IdentityReader& reader = Identity::read) const;
};

} // namespace qm
