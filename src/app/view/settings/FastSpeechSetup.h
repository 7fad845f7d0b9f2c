// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// The fast speech engine as the models pane sees it: which of its packs the
// manifest releases, whether that pack is on this computer, and a preparation
// that downloads and loads it. Every call may block (files, network, a
// model), so it runs off the main thread.
class FastSpeechSetup {
public:
    struct Pack {
        bool released = false;    // the manifest releases one of the engine's packs
        bool multilingual = false; // that pack recognises 25 languages, not only English
        bool installed = false;   // its install receipt vouches for its files
        std::int64_t downloadBytes = 0; // what an install fetches
    };

    virtual ~FastSpeechSetup() = default;
    virtual Pack pack() = 0;
    // Downloads the pack when needed and loads it; empty on success, else the
    // engine's description of the failure.
    virtual QString prepare() = 0;
    // Whether the engine is loaded and ready.
    virtual bool isReady() = 0;
};

} // namespace qm
