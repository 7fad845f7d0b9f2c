// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperGgmlModelFile.h"

namespace qm {

const QStringList& WhisperGgmlModelFile::variants()
{
    static const QStringList names{u"openai_whisper-small_216MB"_qs, u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs};
    return names;
}

std::optional<QString> WhisperGgmlModelFile::fileName(const QString& variant)
{
    if (variant == variants()[0])
        return u"ggml-small-q5_1.bin"_qs;
    if (variant == variants()[1])
        return u"ggml-large-v3-turbo-q5_0.bin"_qs;
    return std::nullopt;
}

} // namespace qm
