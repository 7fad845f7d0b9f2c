// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/WavSpeechAudioReader.h"

#include <QFile>
#include <QTemporaryDir>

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

// What the bare program is given for `infile`: the file itself, or, for a WAV
// file whose header is longer than the plain 44 bytes (FFmpeg's writer adds a
// LIST chunk), the raw samples it holds, written into `folder`. The program
// skips 44 bytes of a WAV file and reads what follows as samples, so such a
// header reached it as audio, moving the whole recording by its bytes.
inline QString plainPocketsphinxInput(const QString& infile, const QTemporaryDir& folder)
{
    QFile file(infile);
    if (!infile.endsWith(u".wav"_qs, Qt::CaseInsensitive) || !file.open(QIODevice::ReadOnly)
        || file.read(40).mid(36) == "data")
        return infile;
    const std::vector<std::int16_t> samples = WavSpeechAudioReader().read(infile);
    const QString raw = folder.filePath(u"samples.raw"_qs);
    QFile out(raw);
    if (!out.open(QIODevice::WriteOnly))
        return infile;
    out.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(std::int16_t)));
    return raw;
}

// The bare program on `infile` with the system engine's model files; none
// when it is not installed, fails or runs past ten minutes (the longest
// recording here takes it well under one).
inline std::optional<PocketsphinxContinuousRun> pocketsphinxContinuous(const QString& infile)
{
    const QString program = pocketsphinxContinuousProgram();
    if (program.isEmpty())
        return std::nullopt;
    const QTemporaryDir folder;
    const QString input = plainPocketsphinxInput(infile, folder);
    const PocketsphinxModelFiles model(PocketsphinxSpeechProvider::defaultModelFolder());
    QProcess bare;
    bare.setStandardErrorFile(QProcess::nullDevice());
    const auto start = std::chrono::steady_clock::now();
    bare.start(program, {QStringLiteral("-infile"), input, QStringLiteral("-hmm"), model.acousticModel,
                         QStringLiteral("-lm"), model.languageModel, QStringLiteral("-dict"), model.dictionary,
                         QStringLiteral("-logfn"), QStringLiteral("/dev/null")});
    if (!bare.waitForFinished(600'000) || bare.exitStatus() != QProcess::NormalExit || bare.exitCode() != 0)
        return std::nullopt;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return PocketsphinxContinuousRun{QString::fromUtf8(bare.readAllStandardOutput()), seconds};
}

} // namespace qm::bench
