// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/PocketsphinxSpeechProvider.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <chrono>
#include <optional>

namespace qm::bench {

// What Debian's bare `pocketsphinx_continuous` printed (one line of
// hypothesis per utterance) and the seconds it took, with its model load.
struct PocketsphinxContinuousRun {
    QString output;
    double seconds = 0;
};

// The bare program's path; empty when it is not installed.
inline QString pocketsphinxContinuousProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_continuous"));
}

// The bare program on `infile` with the system engine's model files; none
// when it is not installed, fails or runs past ten minutes (the longest
// recording here takes it well under one).
inline std::optional<PocketsphinxContinuousRun> pocketsphinxContinuous(const QString& infile)
{
    const QString program = pocketsphinxContinuousProgram();
    if (program.isEmpty())
        return std::nullopt;
    const PocketsphinxModelFiles model(PocketsphinxSpeechProvider::defaultModelFolder());
    QProcess bare;
    bare.setStandardErrorFile(QProcess::nullDevice());
    const auto start = std::chrono::steady_clock::now();
    bare.start(program, {QStringLiteral("-infile"), infile, QStringLiteral("-hmm"), model.acousticModel,
                         QStringLiteral("-lm"), model.languageModel, QStringLiteral("-dict"), model.dictionary,
                         QStringLiteral("-logfn"), QStringLiteral("/dev/null")});
    if (!bare.waitForFinished(600'000) || bare.exitStatus() != QProcess::NormalExit || bare.exitCode() != 0)
        return std::nullopt;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return PocketsphinxContinuousRun{QString::fromUtf8(bare.readAllStandardOutput()), seconds};
}

} // namespace qm::bench
