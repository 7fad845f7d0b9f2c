// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/Server.h"

#include <QString>

#include <optional>

namespace qm {

// Whether the model is asked to think: only when it is asked for, a back end
// is chosen that can think, and the request is pasted text. Files, folders
// and books are always translated without thinking. Pure.
bool effectiveThinking(bool thinkingRequested, const std::optional<TranslationEngine::Server>& backend,
                       bool isFileJob);

// "~60s left", "~7 min left", "~1h 40m left" from the units done of `total`
// and the seconds since the job started; empty before the first unit and
// after the last. Not translated.
QString remainingTimeText(int done, int total, double elapsedSeconds);

} // namespace qm
