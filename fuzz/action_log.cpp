// SPDX-License-Identifier: GPL-3.0-or-later
// The assistant's action log file ("actions.jsonl"), as the log reads its
// newest records when it opens; a line it cannot read is skipped.

#include "FuzzInputFile.h"
#include "assistant/agent/AssistantActionLog.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = qm::fuzz::writeInputFile(data, size, QStringLiteral("actions.jsonl"));
    const qm::AssistantActionLog log(QFileInfo(file).path());
    if (log.recent().size() > qm::AssistantActionLog::recentLimit)
        __builtin_trap();
    return 0;
}
