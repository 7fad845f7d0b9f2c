// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The quality words the engine pill shows for the configured built-in
// language model while exact model names are hidden: the stored identifier
// ("llm.builtinModel") resolved to a current model, then the one-line
// subtitle of that model's catalog entry, in the interface language.
QString languageModelQualityLabel(const std::optional<QString>& storedModel);

} // namespace qm
