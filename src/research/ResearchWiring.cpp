// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchWiring.h"

#include "base/Clock.h"
#include "core/AppContext.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "research/ResearchObjects.h"
#include "research/store/ResearchNotesStore.h"
#include "research/store/ResearchStore.h"

namespace qm {

ResearchModule wireResearch(AppContext& context,
                            std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> feedbackErrorCode)
{
    ResearchStore::Dependencies dependencies;
    dependencies.languageModel = context.languageModel;
    dependencies.clock = &Clock::system();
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
    // Product health is wired before research: the context holds it already.
    dependencies.productHealth = context.productHealth;
    dependencies.feedbackErrorCode = std::move(feedbackErrorCode);
    ResearchObjects& objects = ResearchObjects::makeProcess({nullptr, std::nullopt, std::move(dependencies)});
    context.notes = std::make_shared<ResearchNotesStore>(objects.store());
    return objects.module();
}

} // namespace qm
