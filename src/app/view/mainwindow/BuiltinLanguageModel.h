// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The four current built-in language models, by the identifiers the setting
// "llm.builtinModel" stores.
enum class BuiltinLanguageModel { gemma4E2B4Bit, gemma4E4B4Bit, gemma4_12B4Bit, qwen38_27B4Bit };

QString rawValue(BuiltinLanguageModel model);

// The current model a stored identifier stands for. Never fails: a retired
// identifier maps to its successor, and no identifier or an unrecognised one
// (a translation pack, say) gives the smallest model.
BuiltinLanguageModel resolveBuiltinLanguageModel(const std::optional<QString>& stored);

} // namespace qm
