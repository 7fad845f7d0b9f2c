// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace qm {

// What a role's card shows of the role's current model, derived afresh from
// the settings, the adaptive setup's last verified scan and the engines'
// published state whenever the pane redraws; never stored.
struct RoleStatus {
    QString name;               // the line that names the model
    bool installed = false;     // its files are on this computer, verified
    bool loaded = false;        // it is loaded and ready in memory
    std::optional<std::int64_t> sizeBytes; // its download; none for engines with nothing to fetch
    bool canDownload = false;   // the card may download or preload it itself
    bool needsVoiceTerms = false;
    bool needsSpeechPack = false; // set up in the speech-server block, not from the card
    bool partOfPackage = false; // the plan's pending recommendation, installed with the whole package
    // The model is not on this computer yet and the system engine transcribes
    // in its place meanwhile: what runs is not what the picker selects.
    bool systemStandsIn = false;
    // Why the model's engine cannot run on this computer; the card then
    // offers nothing and says so.
    std::optional<QString> unavailableReason;

    bool operator==(const RoleStatus&) const = default;
};

} // namespace qm
