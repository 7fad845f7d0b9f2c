// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/internal/PythonInterpreterFinder.h"

#include "base/CancellationError.h"
#include "core/QuillmarshLog.h"
#include "models/ArtifactIntegrity.h"
#include "platform/WatchedChildProcess.h"
#include "speech/server/QwenSpeechRuntime.h"

#include <QFileInfo>

namespace qm::internal {

namespace {

// Tests the candidates one by one and returns the first that passes. The managed interpreter must
// match its digest before its version is probed; a system candidate goes straight to accepts(),
// which runs version() and judges the numbers. Problems with a candidate merely reject it, while a
// stop request ends the whole search with an exception.
bool matchesPin(const QString& interpreter, const QString& sha256)
{
    if (sha256.isEmpty()) {
        QuillmarshLog::app.info(QStringLiteral("Qwen runtime: the managed interpreter has no pinned digest; not used."));
        return false;
    }
    try {
        // The canonical path names the file behind any symbolic links. The digests are compared as
        // text, so the pin needs the same letter case as the computed one.
        return ArtifactIntegrity::sha256OfFile(QFileInfo(interpreter).canonicalFilePath()) == sha256;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::optional<QString> PythonInterpreterFinder::find(const Candidates& candidates, std::stop_token token) const
{
    // The order matters: the digest is checked before accepts() runs the file, so a mismatching
    // file is not started here.
    if (QwenSpeechRuntime::isExecutableFile(candidates.managedInterpreter)
        && matchesPin(candidates.managedInterpreter, candidates.managedInterpreterSHA256)
        && accepts(candidates.managedInterpreter, token))
        return candidates.managedInterpreter;
    for (const QString& candidate : candidates.systemInterpreters) {
        if (accepts(candidate, token))
            return candidate;
    }
    return std::nullopt;
}

bool PythonInterpreterFinder::accepts(const QString& interpreter, std::stop_token token) const
{
    throwIfCancelled(token);
    if (!QwenSpeechRuntime::isExecutableFile(interpreter))
        return false;
    const auto found = version(interpreter, token);
    // version() gives none for a cancelled probe too; without this check a stop would pass for a
    // rejected candidate and the search would go on.
    throwIfCancelled(token);
    // Compared as integers, so 3.9 fails while 3.10 and 4.0 pass; as a decimal, 3.10 would rank
    // below 3.9.
    return found && (found->first > 3 || (found->first == 3 && found->second >= 10));
}

std::optional<std::pair<int, int>> PythonInterpreterFinder::version(const QString& interpreter,
                                                                     std::stop_token token) const
{
    WatchedChildProcess::Command command;
    command.program = interpreter;
    command.arguments = {QStringLiteral("-c"),
                         QStringLiteral("import sys;print(f'{sys.version_info[0]}.{sys.version_info[1]}')")};
    command.environment = QProcessEnvironment::systemEnvironment();
    // Warnings on standard error stay out of the text parsed below.
    command.output = WatchedChildProcess::Output::standardOutputOnly;
    command.limit = WatchedChildProcess::Limit::total;
    command.timeLimit = probeLimit;
    QByteArray output;
    const auto result = WatchedChildProcess(m_clock).run(command, token, [&](const QByteArray& chunk) { output += chunk; });
    if (!result.started || result.timedOut || result.cancelled)
        return std::nullopt;
    // print ends with a line feed, which must go before the number is read: "3.12\n" becomes "3"
    // and "12".
    const QStringList pieces = QString::fromUtf8(output).trimmed().split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    const int major = pieces.at(0).toInt(&majorOk);
    const int minor = pieces.at(1).toInt(&minorOk);
    if (!majorOk || !minorOk)
        return std::nullopt;
    return std::pair{major, minor};
}

} // namespace qm::internal
