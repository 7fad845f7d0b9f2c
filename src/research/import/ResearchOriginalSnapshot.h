// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

// The content digest of a research original (one regular file, or an RTFD
// package: a folder whose name ends in ".rtfd" in any case) with the limits an
// original must keep, and a checked copy. A package's digest covers its
// entries' relative paths, kinds, sizes and contents, never the folder's own
// name or place, so a faithful copy has the original's digest.
//
// Packages are walked through folder descriptors, one level at a time and
// never through a symbolic link, so a folder swapped for a link while the
// package is read cannot make hashing or copying reach outside it.
//
// Failures are DocumentExtractor::Error, std::system_error (errno) for what
// cannot be examined, opened or made, and CancellationError when `token` stops.
// Blocks on file input and output; any thread.
namespace qm::ResearchOriginalSnapshot {

// The limits every caller passes.
inline constexpr qint64 maximumBytes = 536'870'912;
inline constexpr int maximumEntries = 20'000;
inline constexpr int maximumDepth = 32;

struct Entry {
    QString relativePath; // components joined by "/", no leading or trailing "/"
    bool isDirectory = false;
    qint64 byteCount = 0; // 0 for a folder

    bool operator==(const Entry&) const = default;
};

struct Result {
    QString digest; // SHA-256, 64 lower-case hexadecimal digits
    bool isPackage = false;
    qint64 byteCount = 0; // the file's size, or the sum of a package's files
    std::vector<Entry> entries; // a package's files and folders, sorted; empty for a file
};

Result digest(const QString& path, qint64 maxBytes = maximumBytes, int maxEntries = maximumEntries,
    int maxDepth = maximumDepth, std::stop_token token = {});
// The same with a seam for tests: `afterListing` runs once a package was
// listed and before its files are hashed.
Result digest(const QString& path, qint64 maxBytes, int maxEntries, int maxDepth, std::stop_token token,
    const std::function<void()>& afterListing);

// Copies an original that `digest` described to `destination`, which must not
// exist (its parent must): files 0600 and folders 0700 whatever the umask. A
// half-made copy is left for the caller to remove.
void copyPackage(bool isPackage, qint64 byteCount, const std::vector<Entry>& entries, const QString& source,
    const QString& destination, std::stop_token token = {});

} // namespace qm::ResearchOriginalSnapshot
