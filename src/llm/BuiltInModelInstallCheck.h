// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "models/adaptive/AdaptiveModelID.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

struct LanguageModelPack;

// Whether a built-in language model is on this computer, asked before the
// assistant answers with it and before it offers to download it. The model's
// pinned GGUF pack decides: a model without a pin on this platform is never
// installed; otherwise the verified adaptive inventory, then the pack in the
// models root, then a model-hub snapshot of the pinned revision. The engine
// checks the file's digest again before it loads it.
class BuiltInModelInstallCheck {
public:
    // Whether the pack's file is in the models root and passes its check.
    using InModelsRoot = std::function<bool(const LanguageModelPack&)>;

    // A retired model is checked as its successor; the current models and the
    // two translators as themselves.
    static BuiltinModel checkedModel(BuiltinModel model);
    // The model a stored id stands for here: an exact raw value by the rule
    // above, anything else as the engine resolves it.
    static BuiltinModel checkedModel(const QString& storedID);

    // `installed` is the adaptive setup's inventory of its last verified scan
    // (empty when unverified); without `cacheFolder` the standard hub cache
    // roots are searched. Never throws. Blocking; any thread.
    static bool isInstalled(BuiltinModel model, const std::optional<QString>& cacheFolder,
                            const AdaptiveModelIDs& installed, const InModelsRoot& inModelsRoot);
    static bool isInstalled(BuiltinModel model, const AdaptiveModelIDs& installed, const InModelsRoot& inModelsRoot,
                            const QStringList& cacheRoots);
};

} // namespace qm
