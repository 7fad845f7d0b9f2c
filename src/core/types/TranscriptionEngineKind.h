// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVersionNumber>

#include <optional>
#include <span>
#include <vector>

namespace qm {

// The speech-recognition engine for files and recordings ("transcribe.engine").
// The stored value is the case name; `whisper` is the Whisper-family engine and
// the default.
enum class TranscriptionEngineKind { whisper, gigaamV3, nemotron35, appleSpeech, qwen3asr };

namespace TranscriptionEngineKinds {
// Every case, in declaration order.
std::span<const TranscriptionEngineKind> allCases();

// The cases offered for selection: the Whisper-family engine, `gigaamV3`, and
// the system speech engine only when `systemSpeechAvailable`. `nemotron35` and
// `qwen3asr` are never offered, although a stored value of either stays in force.
std::vector<TranscriptionEngineKind> selectableCases(bool systemSpeechAvailable);
// The same rule keyed by the version of the operating system whose speech
// engine was first usable from version 26.0 on.
std::vector<TranscriptionEngineKind> selectableCases(const QVersionNumber& osVersion);
// On this platform the system speech engine ships with the application.
std::vector<TranscriptionEngineKind> selectableCases();
} // namespace TranscriptionEngineKinds

QString rawValue(TranscriptionEngineKind kind);
std::optional<TranscriptionEngineKind> transcriptionEngineKindFromRaw(const QString& raw);

} // namespace qm
