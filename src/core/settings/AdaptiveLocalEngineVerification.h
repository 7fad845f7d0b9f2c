// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

namespace qm {

// What the adaptive setup has found installed and verified on this machine.
struct AdaptiveLocalEngineVerification {
    QSet<QString> cachedWhisperModels;
    QSet<QString> cachedBuiltinLLMModels;
    QSet<QString> verifiedSupertonicVoiceIDs;
    bool isGigaAMVerified = false;
    bool isNemotronInstalled = false;
    bool isAppleSpeechAvailable = false;
    bool isQwenASRVerified = false;
    bool isQwenTTSVerified = false;

    bool operator==(const AdaptiveLocalEngineVerification&) const = default;
};

} // namespace qm
