// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The 32 language codes the local voice reads, in the order its failure
// message lists them.
const QStringList& availableVoiceLanguages();

// Normalises a text for the local voice's character front end and wraps it in
// its language tag: "<en>Hello.</en>". Throws std::invalid_argument for a
// language outside availableVoiceLanguages(); the controller never passes one.
QString preprocessText(const QString& text, const QString& language);

} // namespace qm
