// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperGgmlModelFile.h"

namespace qm {

std::optional<QString> WhisperGgmlModelFile::fileName(const QString& variant)
{
    if (variant == u"openai_whisper-small_216MB"_qs)
        return u"ggml-small-q5_1.bin"_qs;
    if (variant == u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs)
        return u"ggml-large-v3-turbo-q5_0.bin"_qs;
    return std::nullopt;
}

} // namespace qm
