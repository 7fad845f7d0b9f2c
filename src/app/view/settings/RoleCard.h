// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RoleStatus.h"
#include "core/settings/AdaptiveModelRole.h"
#include "models/ModelDownloadCenter.h"
#include "models/adaptive/AdaptiveSetupController.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace qm {

// What a role's card shows besides its status: whether the role's job runs,
// the role's own running download, the job's latest note and the few
// settings and setup facts the texts and buttons depend on.
struct RoleCardInputs {
    bool busy = false;
    std::optional<ModelDownloadCenter::Item> download;
    QString note;
    bool showModelNames = false;
    bool developerMode = false;
    bool speechServerEnabled = false;  // "speech.qwen.enabled"
    bool speechRuntimeReady = false;   // the speech server's private runtime is verified
    bool hasPendingRecommendation = false;
    std::int64_t pendingDownloadTotal = 0; // what the recommended package still downloads
    AdaptiveSetupController::Phase phase = AdaptiveSetupController::Phase::idle;
};

// The card of a role, as the view draws it.
struct RoleCard {
    enum class Icon { loaded, installed, download };
    enum class Action { none, busy, acceptVoiceTerms, preload, downloadNow, installPackage };

    Icon icon = Icon::download;
    QString statusLine;
    Action action = Action::none;
    QString actionLabel;
    QString actionHelp;
    bool actionEnabled = false;

    bool operator==(const RoleCard&) const = default;

    // Texts in the interface language. Main thread; reads only.
    static RoleCard make(const RoleStatus& status, const RoleCardInputs& inputs);
};

// The download that belongs to the role's own engines, first of them in the
// centre's order: the Whisper-family engine, GigaAM and the streaming
// recogniser for speech, the built-in language model for the assistant, the
// neural voice for the voice. Downloads of other components never show on
// the card.
std::optional<ModelDownloadCenter::Item> roleDownload(AdaptiveModelRole role,
                                                      const QList<ModelDownloadCenter::Item>& items);

} // namespace qm
