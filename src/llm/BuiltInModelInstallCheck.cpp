// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/BuiltInModelInstallCheck.h"

#include "models/LanguageModelPacks.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/HubSnapshotFile.h"
#include "models/adaptive/HuggingFaceCacheRoots.h"

namespace qm {

namespace {

// The first language-model entry of the adaptive catalog stored as this id
// decides; later entries are not looked at.
bool isInAdaptiveInventory(BuiltinModel model, const AdaptiveModelIDs& installed)
{
    const QString raw = BuiltinModels::id(model);
    for (const AdaptiveModelSpec& spec : AdaptiveModelSpec::catalog())
        if (spec.role == AdaptiveModelRole::languageModel && spec.preferenceValue == raw)
            return installed.contains(spec.id);
    return false;
}

} // namespace

BuiltinModel BuiltInModelInstallCheck::checkedModel(BuiltinModel model)
{
    // The engine's resolution maps retired ids to their successors, but sends
    // the translators to the default model; here they stand for themselves.
    return BuiltinModels::isTranslator(model) ? model : BuiltinModels::resolve(BuiltinModels::id(model));
}

BuiltinModel BuiltInModelInstallCheck::checkedModel(const QString& storedID)
{
    if (const std::optional<BuiltinModel> exact = BuiltinModels::fromRawValue(storedID))
        return checkedModel(*exact);
    return BuiltinModels::resolve(storedID);
}

bool BuiltInModelInstallCheck::isInstalled(BuiltinModel model, const std::optional<QString>& cacheFolder,
                                           const AdaptiveModelIDs& installed, const InModelsRoot& inModelsRoot)
{
    return isInstalled(model, installed, inModelsRoot, cacheFolder ? QStringList{*cacheFolder} : huggingFaceCacheRoots());
}

bool BuiltInModelInstallCheck::isInstalled(BuiltinModel model, const AdaptiveModelIDs& installed,
                                           const InModelsRoot& inModelsRoot, const QStringList& cacheRoots)
{
    const BuiltinModel checked = checkedModel(model);
    // Without a pin here nothing can run it, whatever an inventory says.
    const LanguageModelPack* pack = BuiltinModels::pack(checked);
    if (!pack)
        return false;
    if (isInAdaptiveInventory(checked, installed))
        return true;
    try {
        if (inModelsRoot && inModelsRoot(*pack))
            return true;
    } catch (...) {
        // An unreadable models root counts as not installed there.
    }
    for (const QString& root : cacheRoots)
        if (hasHubSnapshotFile(pack->repository, pack->revision, pack->fileName, pack->byteCount, root))
            return true;
    return false;
}

} // namespace qm
