// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/OnnxEmbeddingProvider.h"

#include "platform/embedding/DominantLanguage.h"
#include "platform/embedding/OnnxSentenceEncoder.h"

#include <QLoggingCategory>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(embeddingLog, "qm.embedding")

} // namespace

struct OnnxEmbeddingProvider::Slot {
    Model model;
    std::mutex lock; // guards the fields below
    std::optional<EncoderFiles> files;
    std::unique_ptr<OnnxSentenceEncoder> encoder;
    bool failed = false;
};

OnnxEmbeddingProvider::Loader OnnxEmbeddingProvider::encoderLoader(int intraOpThreads)
{
    return [intraOpThreads](const EncoderFiles& files, int maximumTokens) {
        QString failure;
        auto loaded = files.weights.isEmpty()
            ? OnnxSentenceEncoder::load(files.model, files.vocabulary, files.vocabularyKind, maximumTokens, &failure,
                                        intraOpThreads)
            : OnnxSentenceEncoder::fromWeights(files.weights, files.configuration, files.vocabulary,
                                               files.vocabularyKind, maximumTokens, &failure, intraOpThreads);
        if (!loaded)
            qCWarning(embeddingLog) << "sentence-embedding model not loaded:" << failure;
        return loaded;
    };
}

OnnxEmbeddingProvider::OnnxEmbeddingProvider(std::vector<Model> models, Loader loader)
    : m_loader(loader ? std::move(loader) : encoderLoader(0))
{
    for (Model& model : models) {
        auto slot = std::make_unique<Slot>();
        slot->model = std::move(model);
        m_slots.push_back(std::move(slot));
    }
}

OnnxEmbeddingProvider::~OnnxEmbeddingProvider() = default;

std::optional<QString> OnnxEmbeddingProvider::dominantLanguage(const QString& text) const
{
    return dominantLanguageOf(text);
}

OnnxEmbeddingProvider::Slot* OnnxEmbeddingProvider::slotFor(const QString& language) const
{
    for (const auto& slot : m_slots)
        if (slot->model.languages.contains(language) && usable(*slot))
            return slot.get();
    return nullptr;
}

bool OnnxEmbeddingProvider::usable(Slot& slot)
{
    std::lock_guard lock(slot.lock);
    return !slot.failed && located(slot);
}

bool OnnxEmbeddingProvider::located(Slot& slot)
{
    if (!slot.files && slot.model.locate)
        slot.files = slot.model.locate();
    return slot.files.has_value();
}

bool OnnxEmbeddingProvider::hasModel(const QString& language) const
{
    Slot* slot = slotFor(language);
    std::lock_guard lock(m_choiceLock);
    m_chosen.insert(language, slot);
    return slot != nullptr;
}

OnnxEmbeddingProvider::Slot* OnnxEmbeddingProvider::servingSlot(const QString& language) const
{
    {
        std::lock_guard lock(m_choiceLock);
        if (const auto chosen = m_chosen.constFind(language); chosen != m_chosen.cend())
            return *chosen;
    }
    Slot* slot = slotFor(language);
    std::lock_guard lock(m_choiceLock);
    m_chosen.insert(language, slot);
    return slot;
}

QString OnnxEmbeddingProvider::vectorSpace(const QString& language) const
{
    const Slot* slot = servingSlot(language);
    return !slot || slot->model.name.isEmpty() ? language : slot->model.name;
}

MeaningThresholds OnnxEmbeddingProvider::meaningThresholds(const QString& language) const
{
    const Slot* slot = servingSlot(language);
    return slot ? slot->model.thresholds : MeaningThresholds{};
}

const OnnxSentenceEncoder* OnnxEmbeddingProvider::encoder(Slot& slot) const
{
    std::lock_guard lock(slot.lock);
    if (slot.failed || !located(slot))
        return nullptr;
    if (!slot.encoder) {
        slot.encoder = m_loader(*slot.files, slot.model.maximumTokens);
        slot.failed = !slot.encoder;
    }
    return slot.encoder.get();
}

std::optional<std::vector<double>> OnnxEmbeddingProvider::vector(const QString& language, const QString& text) const
{
    Slot* slot = servingSlot(language);
    if (!slot)
        return std::nullopt;
    // A model that fails to load here leaves its languages to the next model
    // that serves them from the next question on (the next hasModel). Once loaded the encoder stays for the provider's life; its runs are
    // serialised inside it, so this slot's lock is not held while it runs.
    const OnnxSentenceEncoder* loaded = encoder(*slot);
    if (!loaded)
        return std::nullopt;
    return loaded->embed(text);
}

std::vector<std::optional<std::vector<double>>> OnnxEmbeddingProvider::vectors(const QString& language,
                                                                               const QStringList& texts) const
{
    Slot* slot = servingSlot(language);
    const OnnxSentenceEncoder* loaded = slot ? encoder(*slot) : nullptr;
    if (!loaded)
        return std::vector<std::optional<std::vector<double>>>(std::size_t(texts.size()));
    return loaded->embed(texts);
}

} // namespace qm
