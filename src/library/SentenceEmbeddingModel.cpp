// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SentenceEmbeddingModel.h"

#include "core/ConfigurationFile.h"

#include <QJsonArray>

namespace qm {

namespace {

// A token limit outside this range is no BERT encoder's.
constexpr int smallestTokenLimit = 8;
constexpr int largestTokenLimit = 8192;

// A threshold is a cosine; one outside (0, 1] admits everything or nothing.
std::optional<double> cosineOf(const QJsonObject& entry, const QString& key, double fallback)
{
    // Only a missing key takes the fallback. A key that is present but not a number, including
    // JSON null, reads as -1, fails the range check and so rejects the whole entry.
    const QJsonValue value = entry.value(key);
    if (value.isUndefined())
        return fallback;
    const double cosine = value.toDouble(-1);
    return cosine > 0 && cosine <= 1 ? std::optional(cosine) : std::nullopt;
}

std::optional<SentenceTokenizer::Kind> vocabularyKindOf(const QJsonObject& entry)
{
    // A missing or non-string value counts as wordPiece, while an unknown name gives std::nullopt
    // and rejects the entry.
    const QString kind = entry.value(u"vocabularyKind"_qs).toString(u"wordPiece"_qs);
    if (kind == u"wordPiece"_qs)
        return SentenceTokenizer::Kind::wordPiece;
    if (kind == u"sentencePiece"_qs)
        return SentenceTokenizer::Kind::sentencePiece;
    return std::nullopt;
}

std::optional<SentenceEmbeddingModel> entryFromJson(const QJsonObject& entry)
{
    SentenceEmbeddingModel model;
    model.repository = entry.value(u"repository"_qs).toString();
    model.revision = entry.value(u"revision"_qs).toString();
    model.model = entry.value(u"model"_qs).toString();
    model.vocabulary = entry.value(u"vocabulary"_qs).toString();
    model.weights = entry.value(u"weights"_qs).toString();
    model.configuration = entry.value(u"configuration"_qs).toString();
    // A value that is missing, not a number or not whole becomes 0, which the lower token limit
    // rejects below.
    model.maximumTokens = entry.value(u"maximumTokens"_qs).toInt(0);
    const auto kind = vocabularyKindOf(entry);
    const MeaningThresholds defaults;
    const auto alone = cosineOf(entry, u"meaningAlone"_qs, defaults.alone);
    const auto tied = cosineOf(entry, u"meaningTied"_qs, defaults.tied);
    // The order is checked after the fallbacks are filled in, so an entry giving one cosine is
    // measured against the default of the other. For example, alone 0.6 with tied 0.5 is refused,
    // while equal values pass. Weights and configuration must come together or both be absent.
    if (!kind || !alone || !tied || *tied < *alone || model.weights.isEmpty() != model.configuration.isEmpty())
        return std::nullopt;
    model.vocabularyKind = *kind;
    model.thresholds = {*alone, *tied};
    // Unusable list members are skipped one by one; the entry fails only if no language remains.
    for (const QJsonValue language : entry.value(u"languages"_qs).toArray())
        if (language.isString() && !language.toString().isEmpty())
            model.languages.append(language.toString());
    // Either a graph or weights will do. If both are given the entry passes, and buildsGraph then
    // goes by the weights. Both token limits are inclusive.
    if (model.repository.isEmpty() || model.revision.isEmpty() || (model.model.isEmpty() && model.weights.isEmpty())
        || model.vocabulary.isEmpty()
        || model.languages.isEmpty() || model.maximumTokens < smallestTokenLimit
        || model.maximumTokens > largestTokenLimit)
        return std::nullopt;
    return model;
}

} // namespace

// A bad entry drops out without affecting the others, and a list member that is not an object
// reads as an empty one and is dropped too. Order is kept, as offeredFor settles ties by it.
std::vector<SentenceEmbeddingModel> SentenceEmbeddingModel::listFromJson(const QJsonObject& description)
{
    std::vector<SentenceEmbeddingModel> models;
    for (const QJsonValue entry : description.value(u"models"_qs).toArray())
        if (auto model = entryFromJson(entry.toObject()))
            models.push_back(std::move(*model));
    return models;
}

// Languages are compared as exact strings, so "en-US" does not find "en". With one model for en
// and another for en, de and fr, "en" picks the first and "de" the second.
std::vector<SentenceEmbeddingModel> SentenceEmbeddingModel::offeredFor(const std::vector<SentenceEmbeddingModel>& models,
                                                                       const QString& language)
{
    const SentenceEmbeddingModel* chosen = nullptr;
    for (const SentenceEmbeddingModel& model : models)
        if (model.languages.contains(language) && (!chosen || model.languages.size() < chosen->languages.size()))
            chosen = &model;
    return chosen ? std::vector{*chosen} : std::vector<SentenceEmbeddingModel>{};
}

const std::vector<SentenceEmbeddingModel>& SentenceEmbeddingModel::bundled()
{
    // Initialised on the first call, once even if several threads arrive together. The returned
    // reference stays valid until the program's static objects are destroyed.
    static const std::vector<SentenceEmbeddingModel> models =
        listFromJson(readBundledConfiguration(resourceName, u"Sentence-embedding models"_qs));
    return models;
}

} // namespace qm
