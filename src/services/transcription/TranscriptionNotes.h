// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

struct TranscriptionState;

// The note shown while the Whisper-family engine takes over from `engineName`:
// with engine names when the settings show them, else a plain retry note that
// keeps a reason only when it holds no technical detail.
QString fallbackEngineNote(const QString& engineName, const std::optional<QString>& reason);

// The refusal shown while no speech engine is loaded, with the engine note of
// `state` as its detail (a plain one when it is technical and model names are
// hidden).
QString engineNotReadyMessage(const TranscriptionState& state);

} // namespace qm
