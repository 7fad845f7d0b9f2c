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

OnnxEmbeddingProvider::OnnxEmbeddingProvider(std::vector<Model> models, Loader loader)
    : m_loader(std::move(loader))
{
    if (!m_loader) {
        m_loader = [](const EncoderFiles& files, int maximumTokens) {
            QString failure;
            auto loaded = OnnxSentenceEncoder::load(files.model, files.vocabulary, maximumTokens, &failure);
            if (!loaded)
                qCWarning(embeddingLog) << "sentence-embedding model not loaded:" << failure;
            return loaded;
        };
    }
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
        if (slot->model.languages.contains(language))
            return slot.get();
    return nullptr;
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
    if (!slot)
        return false;
    std::lock_guard lock(slot->lock);
    return !slot->failed && located(*slot);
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
    Slot* slot = slotFor(language);
    if (!slot)
        return std::nullopt;
    // Once loaded the encoder stays for the provider's life; its runs are
    // serialised inside it, so this slot's lock is not held while it runs.
    const OnnxSentenceEncoder* loaded = encoder(*slot);
    if (!loaded)
        return std::nullopt;
    return loaded->embed(text);
}

} // namespace qm
