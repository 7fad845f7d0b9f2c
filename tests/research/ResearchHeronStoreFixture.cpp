// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchHeronStoreFixture.h"

#include "support/EventLoop.h"

namespace qm::test {

ResearchHeronStoreFixture::ResearchHeronStoreFixture()
{
    sources = {sourceNumbered(1, u"Herons nest in the reeds of the first marsh."_qs),
               sourceNumbered(2, u"Herons fish at dawn in the second marsh."_qs),
               sourceNumbered(3, u"Herons leave the third marsh in autumn."_qs)};
    for (const ResearchSource& source : sources)
        repository->saveSource(source);
    dossier = researchDossier(sources);
    dossier.topic = u"herons of the marshes"_qs;
}

void ResearchHeronStoreFixture::open()
{
    repository->saveDossier(dossier);
    ResearchStore::Dependencies deps = dependencies();
    scripted.install(deps);
    deps.productHealth = health;
    deps.feedbackErrorCode = [](const std::exception_ptr&) { return std::optional(FeedbackErrorCode::unknown); };
    makeStore(std::move(deps));
    QObject::connect(store.get(), &ResearchStore::progressTextChanged, [this] { progress << store->progressText(); });
    load();
}

void ResearchHeronStoreFixture::run(const std::function<void()>& start)
{
    start();
    ASSERT_TRUE(store->isBusy());
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy()));
    EXPECT_EQ(store->activeJobID(), std::nullopt);
}

} // namespace qm::test
