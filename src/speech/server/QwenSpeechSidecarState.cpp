// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarState.h"

#include "core/Localization.h"

namespace qm {

// Builds the states that carry a payload, turns a state into its interface line and compares two
// states. Each factory here starts from a bare case and fills in just the fields that case uses,
// leaving the rest at their defaults. The message and the comparison then go by the case to decide
// which fields to read.
QwenSpeechSidecarState QwenSpeechSidecarState::loading(const QString& repository)
{
    QwenSpeechSidecarState state(Case::loading);
    state.m_repository = repository;
    return state;
}

QwenSpeechSidecarState QwenSpeechSidecarState::ready(QwenSpeechSidecarOwnership ownership, const QStringList& modelIDs)
{
    QwenSpeechSidecarState state(Case::ready);
    state.m_ownership = ownership;
    state.m_modelIDs = modelIDs;
    return state;
}

QwenSpeechSidecarState QwenSpeechSidecarState::failed(const QwenSpeechSidecarError& error)
{
    QwenSpeechSidecarState state(Case::failed);
    state.m_error = error;
    return state;
}

QString QwenSpeechSidecarState::message() const
{
    switch (m_case) {
    case Case::idle:
        return localizedFromDefaults(u"The Qwen3 engine has not been checked yet."_qs);
    case Case::disabled:
        return localizedFromDefaults(u"The Qwen3 engine is switched off."_qs);
    case Case::notRequested:
        return localizedFromDefaults(u"The Qwen3 engine is installed but no Qwen3 model is selected."_qs);
    case Case::starting:
        return localizedFromDefaults(u"Starting the local Qwen3 engine…"_qs);
    case Case::loading:
        return localizedFromDefaults(u"Loading the model into the local engine…"_qs);
    case Case::ready:
        return localizedFromDefaults(u"The selected Qwen3 models are ready."_qs);
    case Case::failed:
        // The constructor is private and failed() is the one factory for this case, so the
        // optional holds an error here.
        return m_error->description();
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a new
    // case without a line.
    return {};
}

bool operator==(const QwenSpeechSidecarState& a, const QwenSpeechSidecarState& b)
{
    if (a.m_case != b.m_case)
        return false;
    switch (a.m_case) {
    case QwenSpeechSidecarState::Case::loading:
        return a.m_repository == b.m_repository;
    case QwenSpeechSidecarState::Case::ready:
        return a.m_ownership == b.m_ownership && a.m_modelIDs == b.m_modelIDs;
    case QwenSpeechSidecarState::Case::failed:
        return a.m_error == b.m_error;
    // The remaining cases carry no payload, so the equal case settles it.
    default:
        return true;
    }
}

} // namespace qm
