// SPDX-License-Identifier: GPL-3.0-or-later
#include "WhisperCliReference.h"

#include "support/TestPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <mutex>

namespace qm::test {
namespace {

// Runs a program to its end (`minutes` at most); its standard output, or
// nothing with `error` set.
std::optional<QString> run(const QString& program, const QStringList& arguments, int minutes, QString& error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(minutes * 60 * 1000)) {
        process.kill();
        process.waitForFinished();
        error = program + u" did not run to its end"_qs;
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = program + u" failed: "_qs + QString::fromLocal8Bit(process.readAllStandardError()).right(2000);
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

std::optional<QString> WhisperCliReference::program(QString& error)
{
    static std::once_flag built;
    static std::optional<QString> path;
    static QString failure;
    std::call_once(built, [] {
        const QString script = sourceDirectory() + u"/bench/build-whisper-cli"_qs;
        const std::optional<QString> output = run(u"bash"_qs, {script}, 20, failure);
        if (!output)
            return;
        const QString printed = output->trimmed().section(u'\n', -1);
        if (QFileInfo(printed).isExecutable())
            path = printed;
        else
            failure = script + u" printed no program: "_qs + printed;
    });
    if (!path)
        error = failure;
    return path;
}

std::optional<QString> WhisperCliReference::transcribe(const QString& program, const QString& model, const QString& wav,
                                                       const QStringList& options, QString& error)
{
    // Not "-nt": that flag does not only leave the times out of what is
    // printed, it decodes without timestamp tokens, each 30-second window
    // whole, and loses the words of a window the decoder ends early (about
    // an eighth of them on LibriVox). Decoded with timestamps, as the engine
    // decodes, each printed line starts with its times, which are cut off.
    QStringList arguments{u"-m"_qs, model, u"-f"_qs, wav, u"-t"_qs, u"2"_qs, u"-np"_qs};
    arguments += options;
    const std::optional<QString> printed = run(program, arguments, 10, error);
    if (!printed)
        return std::nullopt;
    return untimed(*printed);
}

QString WhisperCliReference::untimed(const QString& printed)
{
    static const QRegularExpression times(uR"(^\s*\[[0-9:.]+ --> [0-9:.]+\]\s*)"_qs);
    QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(times);
    return lines.join(u' ').simplified();
}

} // namespace qm::test
