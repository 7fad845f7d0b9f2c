// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SentenceEmbeddingModel.h"

#include "core/ConfigurationFile.h"

#include <QJsonArray>

namespace qm {

namespace {

// A token limit outside this range is no BERT encoder's.
constexpr int smallestTokenLimit = 8;
constexpr int largestTokenLimit = 8192;

std::optional<SentenceEmbeddingModel> entryFromJson(const QJsonObject& entry)
{
    SentenceEmbeddingModel model;
    model.repository = entry.value(u"repository"_qs).toString();
    model.revision = entry.value(u"revision"_qs).toString();
    model.model = entry.value(u"model"_qs).toString();
    model.vocabulary = entry.value(u"vocabulary"_qs).toString();
    model.maximumTokens = entry.value(u"maximumTokens"_qs).toInt(0);
    for (const QJsonValue language : entry.value(u"languages"_qs).toArray())
        if (language.isString() && !language.toString().isEmpty())
            model.languages.append(language.toString());
    if (model.repository.isEmpty() || model.revision.isEmpty() || model.model.isEmpty() || model.vocabulary.isEmpty()
        || model.languages.isEmpty() || model.maximumTokens < smallestTokenLimit
        || model.maximumTokens > largestTokenLimit)
        return std::nullopt;
    return model;
}

} // namespace

std::vector<SentenceEmbeddingModel> SentenceEmbeddingModel::listFromJson(const QJsonObject& description)
{
    std::vector<SentenceEmbeddingModel> models;
    for (const QJsonValue entry : description.value(u"models"_qs).toArray())
        if (auto model = entryFromJson(entry.toObject()))
            models.push_back(std::move(*model));
    return models;
}

const std::vector<SentenceEmbeddingModel>& SentenceEmbeddingModel::bundled()
{
    static const std::vector<SentenceEmbeddingModel> models =
        listFromJson(readBundledConfiguration(resourceName, u"Sentence-embedding models"_qs));
    return models;
}

} // namespace qm
