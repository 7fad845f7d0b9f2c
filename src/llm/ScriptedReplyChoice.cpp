// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/ScriptedReplyChoice.h"

#include "core/QuillmarshLog.h"

#include <QFileInfo>

#ifndef QM_TEST_SWITCHES
#define QM_TEST_SWITCHES 0
#endif

namespace qm {

bool ScriptedReplyChoice::switchesBuiltIn()
{
    return QM_TEST_SWITCHES != 0;
}

std::optional<QString> ScriptedReplyChoice::scriptPath(bool switchesOn, const QString& variableValue)
{
    if (!switchesOn || variableValue.isEmpty())
        return std::nullopt;
    // Only the file's metadata here: the script itself is read when the
    // engine loads it, on the engine's worker.
    const QFileInfo file(variableValue);
    if (!file.isFile() || !file.isReadable()) {
        QuillmarshLog::app.error(u"LLM: no scripted replies: %1 is not a readable file"_qs.arg(file.fileName()));
        return std::nullopt;
    }
    QuillmarshLog::app.info(u"LLM: scripted replies from "_qs + file.fileName());
    return file.absoluteFilePath();
}

std::optional<QString> ScriptedReplyChoice::fromEnvironment()
{
    return scriptPath(switchesBuiltIn(), qEnvironmentVariable(variable));
}

} // namespace qm
