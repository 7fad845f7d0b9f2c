// SPDX-License-Identifier: GPL-3.0-or-later
// The feedback queue file ("queue-v1.json"), as the feedback service loads it
// when it starts: records that do not decode are skipped and the file is kept
// aside; what loads is saved and loaded again unchanged.

#include "FuzzInputFile.h"
#include "health/FeedbackStoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("queue-v1.json"));
    qm::FeedbackStoreFile file(path, [] { return QStringLiteral("2026-01-01T00-00-00Z"); });
    const qm::FeedbackStoreFile::Loaded loaded = file.load();
    if (loaded.outcome != qm::FeedbackStoreFile::Outcome::loaded)
        return 0;
    if (!file.save(loaded.store))
        __builtin_trap();
    const qm::FeedbackStoreFile::Loaded again = file.load();
    if (again.outcome != qm::FeedbackStoreFile::Outcome::loaded
        || again.store.toJson() != loaded.store.toJson())
        __builtin_trap();
    return 0;
}
