// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperNonSpeechText.h"

#include <QRegularExpression>

namespace qm {

bool WhisperNonSpeechText::isAnnotationOnly(const QString& text)
{
    // One or more bracketed, parenthesised or starred notes, or runs of music
    // signs, with spaces and sentence punctuation between them.
    static const QRegularExpression annotations(
        QStringLiteral(R"(^[\s.,!?…-]*(?:(?:\[[^\]]*\]|\([^)]*\)|\*[^*]+\*|[♪♫]+)[\s.,!?…-]*)+$)"));
    return annotations.match(text).hasMatch();
}

} // namespace qm
