// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EmbeddingProvider.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

class OnnxSentenceEncoder;

// Sentence embeddings from ONNX models, each serving the languages its pack
// names, with CLD2 as the language recogniser. A model is looked for on disk
// until it is found, so one installed while the application runs serves the
// next search; it is loaded on its first embedding. A model whose files fail
// to load is left alone for the life of the provider: its languages then have
// no model, and searches in them rank by words alone.
class OnnxEmbeddingProvider final : public EmbeddingProvider {
public:
    struct EncoderFiles {
        QString model;
        QString vocabulary;
    };

    struct Model {
        QStringList languages;
        int maximumTokens = 256;
        // The model's files once installed and checked; none until then.
        // Called from worker threads, and again on each question while it
        // gives none.
        std::function<std::optional<EncoderFiles>()> locate;
    };

    // Loads an encoder from its files; null when it cannot. The default
    // loads an OnnxSentenceEncoder.
    using Loader = std::function<std::unique_ptr<OnnxSentenceEncoder>(const EncoderFiles&, int maximumTokens)>;

    explicit OnnxEmbeddingProvider(std::vector<Model> models, Loader loader = {});
    ~OnnxEmbeddingProvider() override;

    std::optional<QString> dominantLanguage(const QString& text) const override;
    bool hasModel(const QString& language) const override;
    std::optional<std::vector<double>> vector(const QString& language, const QString& text) const override;

private:
    struct Slot;
    // The slot of the first model serving the language, or null.
    Slot* slotFor(const QString& language) const;
    // The slot's files, looked for again while they have not been found.
    static bool located(Slot& slot);
    // The slot's encoder, loaded on first use; null when it cannot be.
    const OnnxSentenceEncoder* encoder(Slot& slot) const;

    std::vector<std::unique_ptr<Slot>> m_slots;
    Loader m_loader;
};

} // namespace qm
