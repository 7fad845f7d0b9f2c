// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/TextToSpeechConfig.h"

#include "base/JsonFields.h"

namespace qm {

TextToSpeechConfig TextToSpeechConfig::fromJson(const QByteArray& text)
{
    const QJsonObject root = json::parseObject(text);
    const QJsonObject audio = json::requireObject(root, QStringLiteral("ae"));
    const QJsonObject latent = json::requireObject(root, QStringLiteral("ttl"));
    TextToSpeechConfig config;
    config.sampleRate = json::requireInt(audio, QStringLiteral("sample_rate"));
    config.baseChunkSize = json::requireInt(audio, QStringLiteral("base_chunk_size"));
    config.chunkCompressFactor = json::requireInt(latent, QStringLiteral("chunk_compress_factor"));
    config.latentDim = json::requireInt(latent, QStringLiteral("latent_dim"));
    return config;
}

} // namespace qm
