// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveFastSpeechSetup.h"

#include "core/Localization.h"
#include "models/RegionalModelCatalog.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/parakeet/ParakeetPackLayout.h"

#include <numeric>

namespace qm {

// Describes and prepares a speech engine whose pack comes from a list of layouts. `pack()`
// consults only the catalog, while `prepare()` and `isReady()` ask only the engine. The layout
// pointers are borrowed: each must be non-null and outlive this object.
LiveFastSpeechSetup::LiveFastSpeechSetup(ParakeetEngine& engine, const RegionalModelCatalog& catalog,
                                         std::vector<const ParakeetPackLayout*> layouts)
    : m_engine(engine), m_catalog(catalog), m_layouts(std::move(layouts))
{
}

FastSpeechSetup::Pack LiveFastSpeechSetup::pack()
{
    // The first pack the manifest releases is the one the engine installs.
    for (const ParakeetPackLayout* layout : m_layouts) {
        try {
            const auto released =
                m_catalog.releasedPackIfAny(layout->repository, layout->revision, layout->requiredFiles, true);
            if (!released)
                continue;
            Pack pack;
            pack.released = true;
            // An empty language list counts as multilingual, as do two or more languages; exactly
            // one does not.
            pack.multilingual = layout->languages.isEmpty() || layout->languages.size() > 1;
            pack.installed =
                m_catalog.downloader().installedPackDirectory(released->pack, released->manifest.status).has_value();
            // The 64-bit start value sets the type of the sum; a plain 0 would add up large packs
            // in an int.
            pack.downloadBytes = std::accumulate(released->pack.files.begin(), released->pack.files.end(),
                                                 std::int64_t(0),
                                                 [](std::int64_t sum, const auto& file) { return sum + file.byteCount; });
            return pack;
        } catch (const std::exception&) {
            // Returning here also ends the search, so later layouts are not tried after an
            // exception.
            return {}; // a manifest that cannot be read releases nothing
        }
    }
    return {};
}

QString LiveFastSpeechSetup::prepare()
{
    // The user asked: the engine may download its pack.
    if (m_engine.ensureLoaded(true))
        return {};
    // An empty result means success to the caller, so a failure without a message needs the
    // fallback sentence.
    const QString failure = m_engine.lastLoadFailure();
    return failure.isEmpty() ? localizedFromDefaults(u"The fast speech engine could not be prepared."_qs) : failure;
}

bool LiveFastSpeechSetup::isReady()
{
    return m_engine.isLoaded();
}

} // namespace qm
