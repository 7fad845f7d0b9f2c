// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "translation/engine/Server.h"
#include "translation/engine/Style.h"

#include <optional>
#include <stop_token>

namespace qm::TranslationEngine {

// A specialised translator model and the language it translates from.
struct SpecializedRoute {
    BuiltinModel model;
    QString sourceLanguage;
};

// Whether a specialised translator may take this request. The in-process
// engine refuses every translator model, so no route is ever chosen and every
// translation runs on the backend's own model.
std::optional<SpecializedRoute> resolveSpecializedRoute(const std::optional<QString>& source, const QString& text,
                                                        const QString& target, Style style, const Server& server);

// The backend and route written as one stable text: each of kind, model,
// family, sorted capabilities and route word as "<UTF-8 bytes>:<field>", joined by "|".
QString translationRouteIdentity(const std::optional<QString>& source, const QString& text, const QString& target,
                                 Style style, const Server& server);

// Has the backend load its model before a job. Ollama: a one-token chat whose
// reply is discarded; built-in: the engine loads the model. Never throws; the
// result is the description of a built-in load that failed.
std::optional<QString> warmUp(const Server& server, std::optional<int> numCtx, std::stop_token token);

} // namespace qm::TranslationEngine
