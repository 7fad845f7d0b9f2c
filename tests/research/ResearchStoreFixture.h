// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchRepositoryFixture.h"

#include "base/Clock.h"
#include "research/store/ResearchStore.h"

#include "support/fakes/FakeAdaptiveSetupControl.h"
#include "support/fakes/FakeLanguageModelControl.h"

#include <memory>

namespace qm::test {

// A store over a repository in a fresh folder, the fake language model, the
// fake model setup, a manual clock for the waits and a date that moves one
// second at every reading.
class ResearchStoreFixture : public ResearchRepositoryFixture {
protected:
    ResearchStoreFixture();

    ResearchStore::Dependencies dependencies();
    void makeStore(ResearchStore::Dependencies deps);
    // Loads the store and waits for it.
    void load();
    // Moves the manual clock and lets what fell due reach the main thread.
    void advance(std::chrono::milliseconds by);

    // A collection with `count` passages saved on disk before the store loads.
    ResearchDossier savedDossier(int count = 2);
    // Two sources about marshes, saved before the store loads, in `first`
    // ("marsh" three times in any case) and `second` (once).
    void saveMarshSources();
    // What the file of the dossier holds now.
    ResearchDossier storedDossier(const QUuid& id) const;

    ResearchSource first;
    ResearchSource second;
    ManualClock clock;
    std::shared_ptr<FakeLanguageModelControl> model = std::make_shared<FakeLanguageModelControl>();
    FakeAdaptiveSetupControl setup;
    qint64 seconds = 0;
    std::unique_ptr<ResearchStore> store;
    // How often `dossiers` changed since the store was made (each write changes it).
    int dossierChanges = 0;
};

} // namespace qm::test
