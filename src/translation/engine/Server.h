// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/query/TranslationEngineServer.h"

namespace qm::TranslationEngine {

// The backend descriptor every translation request names (kind, base URL,
// model, label, family, capabilities). It is the language-model area's value
// type, so the quick answers and the translation engine pass the same thing.
using Server = TranslationEngineServer;

// The marker base URL of the in-process backend, never fetched; stored in
// resume configurations, so it stays as it is.
inline constexpr auto builtInBaseURL = "quillmarsh-mlx://in-process";
inline constexpr auto builtInLabel = "Built-in MLX engine";
inline constexpr auto defaultBuiltInModel = "gemma4-e2b-4bit";

// The descriptor of the in-process backend for a model id: the id trimmed,
// "gemma4-e2b-4bit" when nothing is left; not validated or mapped here.
Server builtInServer(const QString& modelId);

// The two log hooks of the built-in backend, each one INFO line on "translate".
void builtInPreloadLog(const QString& message);
void builtInGenerationLog(const QString& message);

} // namespace qm::TranslationEngine
