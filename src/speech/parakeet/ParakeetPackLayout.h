// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

namespace qm {

// Where a released fast-engine pack comes from and how its files are laid
// out: the compiled-model pack of the specification's platform, or the ONNX
// pack this platform's batch recogniser runs.
struct ParakeetPackLayout {
    enum class VocabularyFormat {
        json, // {"id": "piece", ...}
        text, // "<piece> <id>" per line
    };

    QString repository;
    QString revision;
    // Pack-relative model entries, in the order the bundle loads them. An
    // empty joint entry means the decoder graph is the joint too.
    QString preprocessor;
    QString encoder;
    QString decoder;
    QString joint;
    QString vocabulary;
    VocabularyFormat vocabularyFormat = VocabularyFormat::json;
    // The pack-relative paths the released pack must hold.
    QSet<QString> requiredFiles;

    // The compiled-model pack.
    static const ParakeetPackLayout& compiled();
    // Parakeet TDT 0.6B v3 (multilingual) in ONNX form.
    static const ParakeetPackLayout& onnx();
    // The layout this build's backend runs: the ONNX pack.
    static const ParakeetPackLayout& platform();
};

} // namespace qm
