// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/TextToSpeechConfig.h"

#include "base/JsonFields.h"
#include "speech/voice/SupertonicError.h"

namespace qm {
namespace {

// The engine divides by the sizes and multiplies them together: each must be
// positive and each product must fit in 64 bits. The pinned file's sizes are
// small, so one that is not has been altered since the pack was checked.
bool hasUsableSizes(const TextToSpeechConfig& config)
{
    std::int64_t product = 0;
    return config.sampleRate > 0 && config.baseChunkSize > 0 && config.chunkCompressFactor > 0
        && config.latentDim > 0 && !__builtin_mul_overflow(config.baseChunkSize, config.chunkCompressFactor, &product)
        && !__builtin_mul_overflow(config.latentDim, config.chunkCompressFactor, &product);
}

} // namespace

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
    if (!hasUsableSizes(config))
        throw SupertonicError::voiceNotInstalled();
    return config;
}

} // namespace qm
