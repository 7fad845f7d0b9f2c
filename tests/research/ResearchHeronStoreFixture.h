// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchScriptedModel.h"
#include "research/ResearchStoreFixture.h"

#include "support/fakes/FakeProductHealthControl.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qm::test {

// A store over the scripted model, with three short sources about herons
// (one part each) saved and a collection over them that `open` saves as it
// stands before loading the store. Product health records every report, and
// every failure has one code; each progress line shown is kept.
class ResearchHeronStoreFixture : public ResearchStoreFixture {
protected:
    ResearchHeronStoreFixture();

    void open();
    // Runs `start` and waits for the job it began to end.
    void run(const std::function<void()>& start);

    std::vector<ResearchSource> sources;
    ResearchDossier dossier;
    ResearchScriptedModel scripted;
    QStringList progress;
    std::shared_ptr<FakeProductHealthControl> health = std::make_shared<FakeProductHealthControl>();
};

} // namespace qm::test
