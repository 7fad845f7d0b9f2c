// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/RealWhisperModel.h"

#include "support/models/RealModelPins.h"
#include "support/models/WhisperGgmlConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <chrono>
#include <cstdio>

namespace qm::test {
namespace {

RealModelFetch convertedSmall()
{
    const RealModelFile parts[] = {pins::whisperSmallWeights(), pins::whisperSmallConfig(),
                                   pins::whisperSmallVocabulary(), pins::whisperSmallPreprocessor()};
    QStringList paths;
    for (const RealModelFile& part : parts) {
        RealModelFetch fetched = RealModelCache::fetch(part);
        if (!fetched)
            return fetched;
        paths.append(*fetched.path);
    }
    const QString output = realModelCacheFolder() + u"/converted/openai-whisper-small-"_qs
                           + QString::fromLatin1(pins::whisperSmallRevision) + u"/ggml-small-f16.bin"_qs;
    QDir().mkpath(QFileInfo(output).path());
    QLockFile lock(output + u".lock"_qs);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(int(std::chrono::milliseconds(std::chrono::minutes(30)).count())))
        return {std::nullopt, u"another run holds "_qs + output + u".lock"_qs, true};
    // The conversion is moved into place only when whole, so a file there is complete.
    if (QFileInfo::exists(output))
        return {output, {}, false};
    std::fprintf(stderr, "converting OpenAI's Whisper Small into %s\n", qPrintable(output));
    const QString error = WhisperGgmlConversion::write({paths.at(0), paths.at(1), paths.at(2), paths.at(3)}, output);
    if (!error.isEmpty())
        return {std::nullopt, u"the conversion of Whisper Small failed: "_qs + error, true};
    return {output, {}, false};
}

} // namespace

RealWhisperModel realWhisperSmall()
{
    RealModelFetch pinned = RealModelCache::fetch(pins::whisperSmallQ5());
    if (pinned || pinned.failed)
        return {pinned, u"whisper.cpp's ggml-small-q5_1.bin"_qs};
    RealModelFetch converted = convertedSmall();
    return {converted, u"OpenAI's Whisper Small (openai/whisper-small at "_qs
                           + QString::fromLatin1(pins::whisperSmallRevision).left(12)
                           + u"), converted to ggml in half precision ("_qs + pinned.reason + u')'};
}

} // namespace qm::test
