// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FastSpeechSetup.h"

#include <vector>

namespace qm {

class ParakeetEngine;
class RegionalModelCatalog;
struct ParakeetPackLayout;

// The models pane's fast speech engine over a Parakeet engine and the catalog
// whose manifest releases its packs, preferred first (the multilingual pack,
// then the English one).
class LiveFastSpeechSetup final : public FastSpeechSetup {
public:
    // The engine and catalog must outlive this object.
    LiveFastSpeechSetup(ParakeetEngine& engine, const RegionalModelCatalog& catalog,
                        std::vector<const ParakeetPackLayout*> layouts);

    Pack pack() override;
    QString prepare() override;
    bool isReady() override;

private:
    ParakeetEngine& m_engine;
    const RegionalModelCatalog& m_catalog;
    std::vector<const ParakeetPackLayout*> m_layouts;
};

} // namespace qm
