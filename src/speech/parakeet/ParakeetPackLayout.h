// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

#include <vector>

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
    // The language codes the model recognises; empty: every code the
    // recogniser's hint table names.
    QSet<QString> languages;

    // The compiled-model pack.
    static const ParakeetPackLayout& compiled();
    // Parakeet TDT 0.6B v3 (multilingual) in ONNX form.
    static const ParakeetPackLayout& onnx();
    // Parakeet TDT 0.6B v2 (English only) in ONNX form.
    static const ParakeetPackLayout& onnxEnglish();
    // The packs this build's backend runs, preferred first: the multilingual
    // pack, then the English one where only that is released.
    static std::vector<const ParakeetPackLayout*> platformChoices();
};

} // namespace qm
