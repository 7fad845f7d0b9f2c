// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/models/RealModelFile.h"

#include <QString>

#include <optional>

namespace qm::test {

// The outcome of asking for a real model file: its path once it is on disk and
// matches its pin, or why the test that wanted it is skipped.
struct RealModelFetch {
    std::optional<QString> path;
    QString reason;      // why there is no path
    bool failed = false; // the hub served a file that is not the pinned one

    explicit operator bool() const { return path.has_value(); }
};

// The folder outside the clone where real-model tests keep the files they
// downloaded, so that later runs on the same machine reuse them:
// $QM_MODEL_CACHE, or ~/.cache/quillmarsh-test-models.
QString realModelCacheFolder();

// The model hub's address: $QM_MODEL_HUB, or https://huggingface.co.
QString realModelHub();

// Downloads `file` once into the cache from the hub's resolve address at its
// revision, checks its size and digest before it is used, and keeps it; a file
// already there is checked again whenever its size or time changed since it
// was last checked. A hub that does not answer, or that answers without the
// file, skips; a file that fails its pin is removed and fails the test
// (`failed` is set). QM_REAL_MODEL below does both. Each file handed to a test
// is named on the test's output ("real model: <repository>/<path> at
// <revision>"), which is how the run's summary tells the cases that proved a
// real model from those that passed without one.
class RealModelCache {
public:
    static RealModelFetch fetch(const RealModelFile& file);
    // Whether the downloaded bytes at `path` are the pinned file.
    static bool matches(const QString& path, const RealModelFile& file);
    // Where `file` is kept in the cache.
    static QString pathOf(const RealModelFile& file);

private:
    static RealModelFetch fetchChecked(const RealModelFile& file);
};

} // namespace qm::test

// In a test body: declares `name` as the checked file's path, or ends the test
// as skipped (the hub or the file is not to be had) or failed (the file is not
// the pinned one).
#define QM_REAL_MODEL(name, file)                                                                 \
    const ::qm::test::RealModelFetch name##Fetch = ::qm::test::RealModelCache::fetch(file);       \
    QM_REQUIRE_FETCHED(name##Fetch);                                                               \
    const QString name = *name##Fetch.path

// In a test body: ends the test as skipped or failed unless `fetch` (a
// RealModelFetch) has its path.
#define QM_REQUIRE_FETCHED(fetch)                                                                  \
    if ((fetch).failed)                                                                            \
        FAIL() << (fetch).reason.toStdString();                                                    \
    if (!(fetch))                                                                                  \
    GTEST_SKIP() << (fetch).reason.toStdString()
