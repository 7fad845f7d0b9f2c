// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/SentenceEmbeddingModel.h"
#include "platform/embedding/OnnxEmbeddingProvider.h"

#include <memory>
#include <optional>
#include <vector>

namespace qm {

class EmbeddingProvider;
class RegionalModelCatalog;

// The sentence-embedding models as installed packs of the regional model
// store. A model counts as installed when the catalog finds its released
// pack verified on disk and every file of it matches its pin again (a check
// the verifier remembers for an unchanged file); until then, and whenever a
// file is missing or damaged, its languages have no model and search ranks by
// words alone. A model published as weights alone is located by its weights,
// from which the encoder builds its graph when it loads.
class InstalledEmbeddingModels {
public:
    // The model's files when its pack is installed and sound. Reads files
    // and may hash them: off the main thread.
    static std::optional<OnnxEmbeddingProvider::EncoderFiles> locate(RegionalModelCatalog& catalog,
                                                                     const SentenceEmbeddingModel& model);
    // A provider over these models, each looked for through the catalog.
    static std::shared_ptr<EmbeddingProvider> provider(RegionalModelCatalog& catalog,
                                                       const std::vector<SentenceEmbeddingModel>& models);

    InstalledEmbeddingModels() = delete;
};

} // namespace qm
