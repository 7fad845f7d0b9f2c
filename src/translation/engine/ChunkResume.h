// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/TranslationResumeStore.h"

#include <QHash>
#include <QString>

#include <functional>

namespace qm::TranslationEngine {

// The resume hooks of a job: what an earlier run stored, by chunk id, and the
// call that stores a fresh translation (it may block and throw).
struct ChunkResume {
    QHash<QString, QString> completed;
    std::function<void(const TranslationResumeStore::Chunk&, const QString& translation)> store;
};

} // namespace qm::TranslationEngine
