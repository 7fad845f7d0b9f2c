// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "core/roles/AssistantToolsControl.h"
#include "core/roles/SourcesControl.h"
#include "speech/server/MLXAudioServerStatus.h"
#include "speech/voice/SupertonicState.h"

#include <QList>
#include <QString>

namespace qm {

// The composed texts of the Listen & Ask pane, looked up in the interface
// language each time they are asked for. Pure: every input is an argument.
struct ListenPaneTexts {
    // The status line of one speech-server side. `detail`: developer mode
    // with model names; `runtimeVerified` matters only for an unreachable server.
    static QString speechStatusText(const MLXAudioServerStatus& status, bool detail, bool runtimeVerified);
    // The status word of a tracked source: a failed one shows its own error.
    static QString sourceStatusWord(SourcesControl::SourceRow::Status status, const std::optional<QString>& lastError);
    // " · 1200 chars" for a transcript that is not empty; empty otherwise.
    static QString transcriptCount(qsizetype characters);
    // The summary of the assistant's action log; empty without records.
    static QString actionLogLine(const QList<AssistantToolsControl::ActionRecord>& recent, bool showModelNames);
    static QString voiceEngineSubtitle(const QString& engine, bool showModelNames);
    static QString localVoiceStatusText(SupertonicState state, const CausedFailure& failure, bool showModelNames);
    static QString voiceSampleText(const QString& sampleLanguage, bool showModelNames);
    // The tips, in order; the Ask tip only while the assistant is on.
    static QStringList tips(bool assistantEnabled, bool showModelNames, const QString& askChord);
};

} // namespace qm
