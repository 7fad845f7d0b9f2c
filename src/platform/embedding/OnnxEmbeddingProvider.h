// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EmbeddingProvider.h"
#include "platform/embedding/SentenceTokenizer.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

class OnnxSentenceEncoder;

// Sentence embeddings from ONNX models, each serving the languages its pack
// names, with CLD2 as the language recogniser. A language is served by the
// first model that names it and is installed and loadable, so a multilingual
// model listed first takes over from a single-language one once it is
// installed, and the other serves while it is not. The choice is made afresh
// by each hasModel (once a question per language) and kept for the vectors
// asked for after it, so that no chunk looks for a model on disk. A model is
// looked for on disk
// until it is found, so one installed while the application runs serves the
// next search; it is loaded on its first embedding. A model whose files fail
// to load is left alone for the life of the provider: its languages then have
// no model, and searches in them rank by words alone.
class OnnxEmbeddingProvider final : public EmbeddingProvider {
public:
    // An encoder's files: its ONNX graph, or the weights and description it
    // is built from (`model` then empty), and its vocabulary.
    struct EncoderFiles {
        QString model;
        QString vocabulary;
        SentenceTokenizer::Kind vocabularyKind = SentenceTokenizer::Kind::wordPiece;
        QString weights;
        QString configuration;
    };

    struct Model {
        // Names the model's vectors in caches, for every language it serves;
        // empty: they go by their language.
        QString name;
        QStringList languages;
        int maximumTokens = 256;
        MeaningThresholds thresholds;
        // The model's files once installed and checked; none until then.
        // Called from worker threads, and again on each question while it
        // gives none.
        std::function<std::optional<EncoderFiles>()> locate;
    };

    // Loads an encoder from its files; null when it cannot. The default is
    // encoderLoader(0).
    using Loader = std::function<std::unique_ptr<OnnxSentenceEncoder>(const EncoderFiles&, int maximumTokens)>;
    // Loads an OnnxSentenceEncoder from its graph, or builds it from its
    // weights, each run shared by `intraOpThreads` threads (0: the runtime's
    // default); a failure is logged.
    static Loader encoderLoader(int intraOpThreads);

    explicit OnnxEmbeddingProvider(std::vector<Model> models, Loader loader = {});
    ~OnnxEmbeddingProvider() override;

    std::optional<QString> dominantLanguage(const QString& text) const override;
    bool hasModel(const QString& language) const override;
    std::optional<std::vector<double>> vector(const QString& language, const QString& text) const override;
    // The texts in as few runs of the model as its memory bound allows.
    std::vector<std::optional<std::vector<double>>> vectors(const QString& language,
                                                            const QStringList& texts) const override;
    MeaningThresholds meaningThresholds(const QString& language) const override;
    QString vectorSpace(const QString& language) const override;

private:
    struct Slot;
    // The slot of the first model serving the language that is installed and
    // has not failed to load, or null.
    Slot* slotFor(const QString& language) const;
    // The slot's files, looked for again while they have not been found.
    static bool located(Slot& slot);
    // Whether the slot can serve: found and not failed.
    static bool usable(Slot& slot);
    // The slot the last hasModel chose for the language (chosen now when none did).
    Slot* servingSlot(const QString& language) const;
    // The slot's encoder, loaded on first use; null when it cannot be.
    const OnnxSentenceEncoder* encoder(Slot& slot) const;

    std::vector<std::unique_ptr<Slot>> m_slots;
    Loader m_loader;
    mutable std::mutex m_choiceLock; // guards m_chosen
    mutable QHash<QString, Slot*> m_chosen; // language -> serving slot, or null
};

} // namespace qm
