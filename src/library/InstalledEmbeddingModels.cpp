// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/InstalledEmbeddingModels.h"

#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelCatalog.h"

#include <QDir>

namespace qm {


std::optional<OnnxEmbeddingProvider::EncoderFiles> InstalledEmbeddingModels::locate(RegionalModelCatalog& catalog,
                                                                                    const SentenceEmbeddingModel& model)
{
    using Kind = RegionalModelCatalog::ReleasedPackReadiness::Kind;
    try {
        const auto readiness = catalog.releasedPackReadiness(model.repository, model.revision, model.requiredFiles(), true);
        // A tree the catalog can adopt holds every file at its size; each is
        // hashed against its pin below either way.
        if ((readiness.kind != Kind::verified && readiness.kind != Kind::adoptable) || !readiness.pack)
            return std::nullopt;
        const QDir folder(readiness.pack->directory);
        for (const auto& file : readiness.pack->files)
            ArtifactIntegrity::verify(folder.filePath(file.relativePath), file.byteCount, file.sha256);
        if (model.buildsGraph())
            return OnnxEmbeddingProvider::EncoderFiles{{}, folder.filePath(model.vocabulary), model.vocabularyKind,
                                                       folder.filePath(model.weights),
                                                       folder.filePath(model.configuration)};
        return OnnxEmbeddingProvider::EncoderFiles{folder.filePath(model.model), folder.filePath(model.vocabulary),
                                                   model.vocabularyKind};
    } catch (const std::exception&) {
        // A manifest that cannot be read, or a file that fails its pin: the
        // model is not to be used.
        return std::nullopt;
    }
}

std::shared_ptr<EmbeddingProvider> InstalledEmbeddingModels::provider(RegionalModelCatalog& catalog,
                                                                      const std::vector<SentenceEmbeddingModel>& models)
{
    std::vector<OnnxEmbeddingProvider::Model> described;
    for (const SentenceEmbeddingModel& model : models)
        described.push_back({model.repository + u'@' + model.revision, model.languages, model.maximumTokens,
                             model.thresholds, [&catalog, model] { return locate(catalog, model); }});
    return std::make_shared<OnnxEmbeddingProvider>(std::move(described));
}

} // namespace qm
