// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reference programs of the Whisper benchmark, each run once on a file
// in a process of its own: whisper.cpp's whisper-cli and faster-whisper
// (CTranslate2), their text, their time as they print it and their peak
// resident memory.
#include "speech/whisper/WhisperCliReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace qm::bench {

// One run of a program on the file.
struct ReferenceRun {
    QString text;
    double seconds = -1;
    long peakKiB = -1;
};

inline double printedMilliseconds(const QString& log, const QString& what)
{
    const QRegularExpression line(what + u"\\s*=\\s*([0-9.]+) ms"_qs);
    const QRegularExpressionMatch match = line.match(log);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// The child's resident high-water mark, read from /proc while it runs: it
// rises as the model and the buffers are allocated, then stays.
inline long childPeakKiB(qint64 pid, long known)
{
    QFile status(u"/proc/%1/status"_qs.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return known;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return std::max(known, line.mid(6).trimmed().split(' ').value(0).toLong());
    }
    return known;
}

// Runs `program`, its peak memory watched; false when it failed or hung.
inline bool runWatched(QProcess& process, const QString& program, const QStringList& arguments, long& peakKiB)
{
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    const qint64 pid = process.processId();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
    while (!process.waitForFinished(50)) {
        peakKiB = childPeakKiB(pid, peakKiB);
        if (std::chrono::steady_clock::now() > deadline) {
            process.kill();
            process.waitForFinished();
            return false;
        }
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Not "-nt", which decodes without timestamp tokens (each 30-second window
// whole, losing the words of one the decoder ends early); the service decodes
// with them and with word times, which "-ojf" (a JSON file in the scratch
// folder) turns on. The times that start each printed line are cut off.
inline ReferenceRun runWhisperCli(const QString& cli, const QString& model, const QString& wav, const QString& scratch,
                                  int threads)
{
    QProcess process;
    ReferenceRun run;
    if (!runWatched(process, cli,
                    {u"-m"_qs, model, u"-f"_qs, wav, u"-t"_qs, QString::number(threads), u"-l"_qs, u"auto"_qs,
                     u"-bs"_qs, u"1"_qs, u"-ojf"_qs, u"-of"_qs, QDir(scratch).filePath(u"whisper-cli"_qs)},
                    run.peakKiB))
        return {};
    run.text = qm::test::WhisperCliReference::untimed(QString::fromUtf8(process.readAllStandardOutput()));
    const QString log = QString::fromUtf8(process.readAllStandardError());
    const double total = printedMilliseconds(log, u"total time"_qs);
    const double load = printedMilliseconds(log, u"load time"_qs);
    if (total >= 0 && load >= 0)
        run.seconds = (total - load) / 1000.0;
    return run;
}

// faster-whisper's command, in the environment and with the converted model
// bench/faster-whisper-reference makes; or why it cannot run.
struct FasterWhisper {
    QStringList command;
    QString notRun;
};

inline FasterWhisper fasterWhisper()
{
    const QString reference = QStringLiteral(QM_BUILD_DIR) + u"/reference"_qs;
    const QString python = reference + u"/faster-whisper-venv/bin/python"_qs;
    const QString model = reference + u"/faster-whisper-small-int8"_qs;
    if (!QFileInfo(python).isExecutable())
        return {{}, u"no faster-whisper environment at "_qs + python + u" (run bench/faster-whisper-reference)"_qs};
    if (!QFileInfo::exists(model + u"/model.bin"_qs))
        return {{}, u"no converted model at "_qs + model + u" (run bench/faster-whisper-reference)"_qs};
    return {{python, QStringLiteral(QM_SOURCE_DIR) + u"/bench/faster-whisper-reference.py"_qs, model}, {}};
}

inline ReferenceRun runFasterWhisper(const QStringList& command, const QString& wav, int threads)
{
    QProcess process;
    ReferenceRun run;
    if (!runWatched(process, command.first(), command.mid(1) + QStringList{wav, QString::number(threads)},
                    run.peakKiB)) {
        std::fprintf(stderr, "faster-whisper failed: %s\n", process.readAllStandardError().right(2000).constData());
        return {};
    }
    const QJsonObject printed = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    run.text = printed.value(u"text"_qs).toString().simplified();
    run.seconds = printed.value(u"seconds"_qs).toDouble(-1);
    return run;
}


} // namespace qm::bench
