// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/LinuxEngineAvailability.h"

#include "models/LanguageModelPacks.h"
#include "models/adaptive/AdaptiveModelSpec.h"

namespace qm {

namespace {

// The reason's interface-string key: it is looked up when it is shown, so a
// plan made before the user changed the language still reads in the new one.
QString reason(const char* english)
{
    return QString::fromUtf8(english);
}

std::optional<QString> unlessPinned(bool pinned)
{
    if (pinned)
        return std::nullopt;
    return reason("This build has no pinned files for this model.");
}

} // namespace

std::optional<QString> LinuxEngineAvailability::unavailableReason(const AdaptiveModelSpec& model) const
{
    switch (model.runtime) {
    case AdaptiveModelRuntime::coreMLWhisper:
        if (!m_facts.whisperRuns)
            return reason("This computer's processor lacks AVX2, FMA and F16C, which the Whisper speech engine needs.");
        return unlessPinned(m_facts.whisperPinned);
    case AdaptiveModelRuntime::mlx:
        // llama.cpp runs a built-in model from its one pinned GGUF file.
        if (!LanguageModelPacks::forModel(model.preferenceValue))
            return reason("This local AI model is not available on this platform.");
        return unlessPinned(m_facts.languageModelPinned);
    case AdaptiveModelRuntime::mlxAudioSidecar:
        return reason("The local speech server is not available on Linux yet.");
    case AdaptiveModelRuntime::onnx:
        // An ONNX model is only as good as the pins its files are checked against.
        if (model.id == AdaptiveModelID::gigaAMV3)
            return unlessPinned(m_facts.gigaAMPinned);
        if (model.id == AdaptiveModelID::supertonic3)
            return unlessPinned(m_facts.supertonicPinned);
        return unlessPinned(false);
    case AdaptiveModelRuntime::system:
        if (m_facts.systemSpeechModelPresent)
            return std::nullopt;
        return reason("The English model of the system speech recogniser is not installed.");
    case AdaptiveModelRuntime::ollama:
        // A user's own server: nothing in this build stands in its way.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace qm
