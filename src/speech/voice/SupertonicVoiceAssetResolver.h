// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/SupertonicUpstreamPack.h"

#include <QString>

#include <functional>
#include <stop_token>

namespace qm {

class RegionalInstallFlights;
class RegionalModelCatalog;

// Finds the files of one local voice: a verified regional pack first; else,
// when installing is allowed, the pack installed through the regional
// distribution; else the flat upstream folder, unless the distribution policy
// turns the voice off. Blocking (it may hash and download): call it off the
// main thread.
class SupertonicVoiceAssetResolver {
public:
    static constexpr const char* repository = "Supertone/supertonic-3";
    static constexpr const char* revision = "3cadd1ee6394adea1bd021217a0e650ede09a323";

    // Unset members use the process-wide catalog and installer.
    struct Dependencies {
        RegionalModelCatalog* catalog = nullptr;
        RegionalInstallFlights* installer = nullptr;
    };

    SupertonicVoiceAssetResolver(SupertonicUpstreamPack& upstream, Dependencies dependencies);

    // Throws the catalog's and the installer's errors unchanged, CatalogError
    // snapshotNotReleased when installing is allowed but nothing is released,
    // SupertonicError code 4 when the policy disables the voice, and the
    // upstream folder's codes 2 and 5. `installing` is called for each
    // progress report of an install, on the installer's thread.
    ResolvedVoiceAssets resolve(const QString& voiceID, bool allowInstall, const std::function<void()>& installing,
                                std::stop_token token = {});

private:
    RegionalModelCatalog& catalog() const;
    RegionalInstallFlights& installer() const;

    SupertonicUpstreamPack& m_upstream;
    Dependencies m_dependencies;
};

} // namespace qm
