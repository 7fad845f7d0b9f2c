// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/Server.h"

#include <QString>
#include <QStringList>

namespace qm::TranslationEngine {

// The picker label of a model: a tier word and the name in parentheses.
QString modelTierLabel(const QString& modelName);

// The family names and capabilities a server's model list recorded for a
// model name (nothing records them yet), with the backend's own family
// (lower-cased) and capabilities.
struct ModelTraits {
    QStringList families;
    std::set<QString> capabilities;
};
ModelTraits modelTraits(const Server& server);

// Whether the backend runs a Gemma 3 or Gemma 4 model.
bool isGemmaFamily(const Server& server);

} // namespace qm::TranslationEngine
