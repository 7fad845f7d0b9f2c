// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/dubbing/DubbingVoicePack.h"
#include "speech/voice/SupertonicVoiceAssetResolver.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The local neural voice's pack as dubbing may speak with it: found only
// when the voice's terms were accepted and every one of its ten styles is
// installed and passes its checks (nothing is downloaded for a dubbing);
// none otherwise, with the reason logged. Blocking (it hashes the pack's
// files): call it off the main thread.
class SupertonicDubbingPack {
public:
    // Finds the voice's files; unset, the pinned upstream folder with the
    // regional distribution of `regional`.
    using Resolve = std::function<ResolvedVoiceAssets(const QString& voiceID)>;

    static std::optional<DubbingVoicePack> find(const QString& acceptedTermsVersion, const Resolve& resolve);
    // The same over the application's own pack locations.
    static std::optional<DubbingVoicePack> find(const QString& acceptedTermsVersion,
                                                SupertonicVoiceAssetResolver::Dependencies regional);
};

} // namespace qm
