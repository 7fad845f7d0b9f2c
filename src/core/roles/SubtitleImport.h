// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QSet>
#include <QString>

#include <optional>

namespace qm {

// The subtitle editor's readers of subtitle formats other than SRT and WebVTT,
// as the document extractor reaches them.
class SubtitleImport : public FeatureRole {
public:
    // The extensions `parse` reads, lower-case, without the dot.
    static const QSet<QString>& supportedExtensions()
    {
        static const QSet<QString> extensions{
            QStringLiteral("ass"),  QStringLiteral("ssa"),  QStringLiteral("sbv"),
            QStringLiteral("lrc"),  QStringLiteral("ttml"), QStringLiteral("dfxp"),
            QStringLiteral("smi"),  QStringLiteral("sami"), QStringLiteral("sub")};
        return extensions;
    }

    // The cues of a subtitle text as SRT text. Throws the document extractor's
    // error (`unsupported` for another extension, `extractionFailed` for a
    // text without cues); none when no subtitle reader is part of this build.
    // Any thread.
    virtual std::optional<QString> parse(const QString& text, const QString& extension) = 0;
};

} // namespace qm
