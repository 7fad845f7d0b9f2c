// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalEngineStatus.h"

#include "RoleLamp.h"
#include "core/Localization.h"

#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

using RoleLine = AssistantModelInventory::RoleLine;
using Phase = AdaptiveSetupControl::Phase;

const QString partSeparator = QStringLiteral(" · ");
const QString stateSeparator = QStringLiteral(" — ");

// The text before the first " · ", or all of it.
QString firstPart(const QString& text)
{
    const qsizetype cut = text.indexOf(partSeparator);
    return cut < 0 ? text : text.left(cut);
}

QString roleLabel(AdaptiveModelRole role)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return localized(QStringLiteral("Speech engine"));
    case AdaptiveModelRole::languageModel: return localized(QStringLiteral("Models"));
    case AdaptiveModelRole::textToSpeech: return localized(QStringLiteral("Voice"));
    }
    return {};
}

// "<role>: <engine> — <state>". The inventory words its states in English,
// which the lamp's keywords read; they are shown in the interface language.
QString describeLine(const RoleLine& line)
{
    return roleLabel(line.role) + QStringLiteral(": ") + line.active + stateSeparator + localized(line.state);
}

const RoleLine* firstLine(const std::vector<RoleLine>& lines, AdaptiveModelRole role)
{
    const auto found = std::ranges::find(lines, role, &RoleLine::role);
    return found == lines.end() ? nullptr : &*found;
}

LocalEngineStatus restingStatus(const LocalEngineStatus::Inputs& inputs, QString detail)
{
    SystemLamp worst = SystemLamp::ready;
    QStringList entries;
    std::optional<AdaptiveModelRole> failedRole;
    for (const RoleLine& line : inputs.lines) {
        entries << describeLine(line);
        // The language model's line is listed, but its lamp is the assistant's, not the engines'.
        if (line.role == AdaptiveModelRole::languageModel)
            continue;
        const SystemLamp lamp = roleLamp(line, inputs.lamps);
        if (lamp == SystemLamp::failed && !failedRole)
            failedRole = line.role;
        worst = worstLamp(worst, lamp);
    }
    LocalEngineStatus status{worst, std::move(detail), entries.join(partSeparator)};
    status.failedRole = failedRole;
    const RoleLine* speech = firstLine(inputs.lines, AdaptiveModelRole::speechRecognition);
    status.systemEngineStandsIn = speech && systemEngineStandsIn(*speech);
    // The speech model's download failed; until the user tries again the
    // pill names why, while the system engine keeps transcribing.
    if (status.systemEngineStandsIn)
        status.cause = inputs.speechEngineNote.cause;
    return status;
}

LocalEngineStatus failedSetupStatus(const LocalEngineStatus::Inputs& inputs, QString detail)
{
    const std::optional<FailureCause>& cause = inputs.setupFailureCause;
    if (!cause)
        return {SystemLamp::failed, std::move(detail), inputs.setupFailureMessage};
    LocalEngineStatus status = restingStatus(inputs, std::move(detail));
    status.help = inputs.setupFailureMessage;
    status.cause = cause;
    return status;
}

} // namespace

LocalEngineStatus LocalEngineStatus::derive(const Inputs& inputs)
{
    LocalEngineStatus status = deriveEngines(inputs);
    // The assistant's state stands beside the engines': its own lamp, and
    // the language model's name as the short name, as long as no download runs.
    if (const RoleLine* languageModel = firstLine(inputs.lines, AdaptiveModelRole::languageModel)) {
        status.assistantLamp = roleLamp(*languageModel, inputs.lamps);
        if (!inputs.downloadName)
            status.detail = firstPart(languageModel->active);
    }
    return status;
}

LocalEngineStatus LocalEngineStatus::deriveEngines(const Inputs& inputs)
{
    const RoleLine* speech = firstLine(inputs.lines, AdaptiveModelRole::speechRecognition);
    const QString source = inputs.downloadName ? *inputs.downloadName : speech ? speech->active : QString();
    QString detail = firstPart(source).trimmed();

    if (inputs.downloadName) {
        const QString help = !inputs.downloadNote.isEmpty()
                                 ? inputs.downloadNote
                                 : *inputs.downloadName + partSeparator + localized(QStringLiteral("Preparing…"));
        return {SystemLamp::preparing, std::move(detail), help};
    }
    switch (inputs.setupPhase) {
    case Phase::failed: return failedSetupStatus(inputs, std::move(detail));
    case Phase::scanning:
    case Phase::installing: return {SystemLamp::preparing, std::move(detail), inputs.setupProgressNote};
    case Phase::idle:
    case Phase::ready:
    case Phase::installed: break;
    }
    return restingStatus(inputs, std::move(detail));
}

} // namespace qm
