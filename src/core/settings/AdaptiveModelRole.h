// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace qm {

// The three roles the adaptive model setup fills with one model each; raw
// values equal the case names. Declared here because the settings store keeps
// one preferred model and one manual-override flag per role.
enum class AdaptiveModelRole { speechRecognition, languageModel, textToSpeech };

// Sets of roles iterate in declaration order.
using AdaptiveModelRoles = std::set<AdaptiveModelRole>;

QString rawValue(AdaptiveModelRole role);
std::optional<AdaptiveModelRole> adaptiveModelRoleFromRaw(const QString& raw);

// The roles the user had set by hand before the adaptive setup existed, judged
// by which keys are present in the user defaults: speech recognition for
// "transcribe.engine" or "transcribe.whisperModel", the language model for
// "ask.engine" or "llm.builtinModel", the voice for "tts.engine".
AdaptiveModelRoles manualRolesFromLegacyDefaults(const QStringList& presentKeys);

} // namespace qm
