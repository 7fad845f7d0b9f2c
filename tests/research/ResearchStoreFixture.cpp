// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchStoreFixture.h"

#include "base/Json.h"
#include "research/ResearchCoding.h"

#include "support/EventLoop.h"

namespace qm::test {

// Builds a store on fakes and a repository that the test itself holds, so readiness, waits and
// dates follow the test. dependencies() gathers these parts, makeStore() builds the store from
// them and counts its changes, and load() waits until it has read the repository. Sources and
// dossiers that loading should find must be saved before load().
ResearchStoreFixture::ResearchStoreFixture()
{
    setup.published.hasVerifiedInventory = true;
    setup.published.phase = AdaptiveSetupControl::Phase::ready;
}

ResearchStore::Dependencies ResearchStoreFixture::dependencies()
{
    ResearchStore::Dependencies deps;
    deps.repository = repository.get();
    deps.languageModel = model;
    deps.adaptiveSetup = [this] { return &setup; };
    deps.builtinModelSetting = [] { return u"gemma4-e2b-4bit"_qs; };
    deps.clock = &clock;
    // Successive readings give 1'800'000'000, 1'800'000'001 and so on, so no two stamps are equal.
    deps.now = [this] { return QDateTime::fromSecsSinceEpoch(1'800'000'000 + seconds++, Qt::UTC); };
    return deps;
}

void ResearchStoreFixture::makeStore(ResearchStore::Dependencies deps)
{
    store = std::make_unique<ResearchStore>(std::move(deps));
    QObject::connect(store.get(), &ResearchStore::dossiersChanged, [this] { ++dossierChanges; });
}

void ResearchStoreFixture::load()
{
    // A store made earlier with altered dependencies is kept.
    if (!store)
        makeStore(dependencies());
    bool done = false;
    store->loadIfNeeded([&] { done = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(done));
    ASSERT_TRUE(store->isLoaded());
    // Changes during loading are dropped, so tests count from zero.
    dossierChanges = 0;
}

void ResearchStoreFixture::advance(std::chrono::milliseconds by)
{
    clock.advance(by);
    // The clock must move first, because settling looks at what is due by then.
    store->settleTimers();
    drainMainThread();
}

ResearchDossier ResearchStoreFixture::savedDossier(int count)
{
    const ResearchSource source = sourceNumbered(1, u"One river. Two rivers. Three rivers."_qs);
    repository->saveSource(source);
    ResearchDossier dossier = researchDossier({source});
    for (int i = 0; i < count; ++i) {
        ResearchEvidence evidence;
        evidence.id = QUuid::createUuid();
        evidence.sourceID = source.id;
        evidence.quote = u"river"_qs;
        // In "One river." the word covers offsets 4 to 8, and the end is exclusive. All passages
        // share this range and differ only by id.
        evidence.startUTF16Offset = 4;
        evidence.endUTF16Offset = 9;
        evidence.reason = u"rivers"_qs;
        evidence.isIncluded = true;
        dossier.evidence.push_back(evidence);
    }
    repository->saveDossier(dossier);
    return dossier;
}

void ResearchStoreFixture::saveMarshSources()
{
    first = sourceNumbered(1, u"The marsh was wide. Marsh birds sang over the MARSH."_qs);
    second = sourceNumbered(2, u"No marsh here, only a river."_qs);
    repository->saveSource(first);
    repository->saveSource(second);
}

ResearchDossier ResearchStoreFixture::storedDossier(const QUuid& id) const
{
    return ResearchDossier::fromJson(json::parseObject(bytesOf(at("dossiers/" + researchcoding::uuidText(id) + ".json"))));
}

} // namespace qm::test
