// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// On Linux a Whisper-family variant is one ggml file in whisper.cpp's format;
// the variant keeps its name (settings and stored items hold it).
class WhisperGgmlModelFile {
public:
    // Every variant that has a ggml file, smallest first.
    static const QStringList& variants();
    // The ggml file of a variant, or none for a variant without one.
    static std::optional<QString> fileName(const QString& variant);
};

} // namespace qm
