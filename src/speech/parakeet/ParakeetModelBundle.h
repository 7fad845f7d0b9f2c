// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrModel.h"
#include "speech/parakeet/BatchAsrModelConfiguration.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

namespace qm {

// Token id to token text, as the vocabulary file stores them.
using ParakeetVocabulary = QHash<qint64, QString>;

// The four models and the vocabulary of one installed pack, in the order the
// batch recogniser takes them.
struct ParakeetModelBundle {
    static constexpr int modelVersion = 3;

    std::shared_ptr<const BatchAsrModel> encoder;
    std::shared_ptr<const BatchAsrModel> preprocessor;
    std::shared_ptr<const BatchAsrModel> decoder;
    std::shared_ptr<const BatchAsrModel> joint;
    // This model family has no auxiliary CTC head; always empty.
    std::shared_ptr<const BatchAsrModel> ctcHead;
    BatchAsrModelConfiguration configuration = BatchAsrModelConfiguration::neuralEngine();
    ParakeetVocabulary vocabulary;
    // The language codes the model recognises; empty: any hint.
    QSet<QString> languages;
    int version = modelVersion;
};

} // namespace qm
