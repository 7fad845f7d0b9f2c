// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchWiring.h"

#include "core/AppContext.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchNotesStore.h"
#include "research/store/ResearchStore.h"

namespace qm {

ResearchStore& wireResearch(AppContext& context,
                            std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> feedbackErrorCode)
{
    ResearchStore::Dependencies dependencies;
    dependencies.repository = &ResearchRepository::shared();
    dependencies.languageModel = context.languageModel;
    // The process's model setup, read at each resolution; none in a build without it.
    dependencies.adaptiveSetup = []() -> AdaptiveSetupControl* { return AdaptiveSetupController::shared(); };
    dependencies.modelsInstalledAtLastScan = [] {
        QSet<QString> ids;
        const AdaptiveSetupController* setup = AdaptiveSetupController::shared();
        if (setup && setup->hasVerifiedInventory()) {
            for (const AdaptiveModelID id : setup->installedModelIDsAtLastScan())
                ids.insert(AdaptiveModelSpec::spec(id).preferenceValue);
        }
        return ids;
    };
    // Product health is wired after research: read when a task reports.
    dependencies.productHealth = [&context] { return context.productHealth; };
    dependencies.feedbackErrorCode = std::move(feedbackErrorCode);
    // Kept to the end of the process, like the repository it writes through.
    static ResearchStore* store = new ResearchStore(std::move(dependencies));
    ResearchStore::setShared(store);
    context.notes = std::make_shared<ResearchNotesStore>(*store);
    return *store;
}

} // namespace qm
