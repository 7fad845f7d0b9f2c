// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/RealWhisperModel.h"

#include "support/models/RealModelPins.h"
#include "support/models/ConversionLock.h"
#include "support/models/WhisperGgmlConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <cstdio>

namespace qm::test {
namespace {

// Obtains Whisper Small by falling back step by step: the pinned ggml file, then a half-precision
// conversion of OpenAI's weights, then, if asked for, that conversion quantized. Each step hands
// on a RealModelFetch, and a step without a path ends the chain with its reason. Results are kept
// in one folder named after the weights' revision, so a new revision never picks up an older
// conversion. Each product is made under a ConversionLock on its output path, which may already
// hold a ready result.
QString convertedFolder()
{
    return realModelCacheFolder() + u"/converted/openai-whisper-small-"_qs + QString::fromLatin1(pins::whisperSmallRevision);
}

RealModelFetch convertedSmall()
{
    // The order matters: the paths are handed to the conversion by position, as weights,
    // configuration, vocabulary and preprocessor. The first part that cannot be fetched ends the
    // loop, and its skip or failure is returned unchanged.
    const RealModelFile parts[] = {pins::whisperSmallWeights(), pins::whisperSmallConfig(),
                                   pins::whisperSmallVocabulary(), pins::whisperSmallPreprocessor()};
    QStringList paths;
    for (const RealModelFile& part : parts) {
        RealModelFetch fetched = RealModelCache::fetch(part);
        if (!fetched)
            return fetched;
        paths.append(*fetched.path);
    }
    const QString output = convertedFolder() + u"/ggml-small-f16.bin"_qs;
    QDir().mkpath(QFileInfo(output).path());
    const ConversionLock lock(output);
    if (lock.ready())
        return *lock.ready();
    std::fprintf(stderr, "converting OpenAI's Whisper Small into %s\n", qPrintable(output));
    const QString error = WhisperGgmlConversion::write({paths.at(0), paths.at(1), paths.at(2), paths.at(3)}, output);
    // An empty string means success; any text becomes a failure, not a skip.
    if (!error.isEmpty())
        return {std::nullopt, u"the conversion of Whisper Small failed: "_qs + error, true};
    return {output, {}, false};
}

// The half-precision conversion quantized to q5_1 by whisper.cpp's quantize
// tool, written beside it and moved into place only when the tool succeeded.
RealModelFetch quantizedSmall(const QString& halfPrecision)
{
    // The folder is not created here: convertedSmall has to run first, and it makes the same one.
    const QString output = convertedFolder() + u"/ggml-small-q5_1.bin"_qs;
    const ConversionLock lock(output);
    if (lock.ready())
        return *lock.ready();
    std::fprintf(stderr, "quantizing %s to q5_1\n", qPrintable(halfPrecision));
    const QString part = output + u".part"_qs;
    QFile::remove(part);
    QProcess quantize;
    // The tool's error output goes straight to the test's own, while its standard output is held
    // back for the failure reason below.
    quantize.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quantize.start(QStringLiteral(QM_WHISPER_QUANTIZE), {halfPrecision, part, u"q5_1"_qs});
    // Twenty minutes are 1,200,000 ms, in place of Qt's default of 30 seconds. The wait also
    // returns false when the tool could not be started.
    const bool finished = quantize.waitForFinished(int(std::chrono::milliseconds(std::chrono::minutes(20)).count()));
    if (!finished || quantize.exitStatus() != QProcess::NormalExit || quantize.exitCode() != 0) {
        QFile::remove(part);
        return {std::nullopt, u"whisper-quantize failed: "_qs + QString::fromLocal8Bit(quantize.readAllStandardOutput()),
                true};
    }
    // QFile::rename does not overwrite, so an existing output makes this fail.
    if (!QFile::rename(part, output))
        return {std::nullopt, u"cannot move the quantized model to "_qs + output, true};
    return {output, {}, false};
}

} // namespace

RealWhisperModel quantizedWhisperSmall()
{
    RealModelFetch pinned = RealModelCache::fetch(pins::whisperSmallQ5());
    // Only a skip goes on to the conversion. A failure, such as a download that does not match its
    // pin, is returned so that the fallback cannot hide it.
    if (pinned || pinned.failed)
        return {pinned, u"whisper.cpp's ggml-small-q5_1.bin"_qs};
    RealModelFetch converted = convertedSmall();
    if (!converted)
        return {converted, u"OpenAI's Whisper Small"_qs};
    return {quantizedSmall(*converted.path), u"OpenAI's Whisper Small (openai/whisper-small at "_qs
                                                 + QString::fromLatin1(pins::whisperSmallRevision).left(12)
                                                 + u"), converted to ggml and quantized to q5_1 by whisper-quantize ("_qs
                                                 + pinned.reason + u')'};
}

RealWhisperModel realWhisperSmall()
{
    // Only the exact value q5_1 selects the quantized form. The pinned file is tried first either
    // way, so the setting matters only when that file is skipped.
    if (qEnvironmentVariable("QM_REAL_WHISPER_SMALL") == u"q5_1"_qs)
        return quantizedWhisperSmall();
    RealModelFetch pinned = RealModelCache::fetch(pins::whisperSmallQ5());
    if (pinned || pinned.failed)
        return {pinned, u"whisper.cpp's ggml-small-q5_1.bin"_qs};
    RealModelFetch converted = convertedSmall();
    // The description ends with the reason the pinned file was skipped, and is the same whether or
    // not the conversion succeeded; the fetch tells which.
    return {converted, u"OpenAI's Whisper Small (openai/whisper-small at "_qs
                           + QString::fromLatin1(pins::whisperSmallRevision).left(12)
                           + u"), converted to ggml in half precision ("_qs + pinned.reason + u')'};
}

} // namespace qm::test
