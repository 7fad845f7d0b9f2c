// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

namespace qm::bench {

// llama.cpp's llama-bench as bench/build-llama-bench builds it, or the one
// named in QM_LLAMA_BENCH.
inline QString llamaBenchPath()
{
    const QString named = qEnvironmentVariable("QM_LLAMA_BENCH");
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + u"/../reference/llama.cpp/bin/llama-bench"_qs;
}

#ifdef QM_BUILD_DIR
// whisper.cpp's whisper-cli as bench/build-whisper-cli builds it, or the one
// named in QM_WHISPER_CLI (the benchmarks that run it are given the build
// folder).
inline QString whisperCliPath()
{
    const QString named = qEnvironmentVariable("QM_WHISPER_CLI");
    if (!named.isEmpty())
        return named;
    return QStringLiteral(QM_BUILD_DIR) + u"/reference/whisper.cpp/bin/whisper-cli"_qs;
}
#endif

} // namespace qm::bench
