// SPDX-License-Identifier: GPL-3.0-or-later
// A phone task file in the durable queue's folder, as the queue reads it when
// it opens: a file it cannot take is set aside and the queue still opens.

#include "FuzzInputFile.h"
#include "link/QMTaskQueueStore.h"

#include <QFileInfo>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = qm::fuzz::writeInputFile(data, size, QStringLiteral("6f1c2a9e-3b4d-4e5f-8a6b-7c8d9e0f1a2b.json"));
    try {
        const qm::QMTaskQueueStore store(QFileInfo(file).path(), [] { return 800'000'000.0; });
        // What opened is in task order and each record is one the queue keeps.
        for (const qm::QMQueuedTask& task : store.orderedRecords())
            if (!store.records().contains(task.id))
                __builtin_trap();
    } catch (const std::exception&) {
        // a folder the store cannot open; never one bad file
        __builtin_trap();
    }
    return 0;
}
