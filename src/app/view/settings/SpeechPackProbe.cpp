// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechPackProbe.h"

#include <future>

namespace qm {

namespace {

template <typename T, typename Call>
std::future<T> started(const Call& call, T fallback)
{
    return std::async(std::launch::async, [call, fallback]() -> T {
        if (!call)
            return fallback;
        try {
            return call();
        } catch (...) {
            return fallback; // a probe has no error path: the call reads as not ready
        }
    });
}

} // namespace

SpeechPackProbe::Results SpeechPackProbe::run(const QString& asrMode, const QString& ttsMode) const
{
    const auto unreachable = MLXAudioServerStatus::unreachable({});
    auto recognition = started<bool>(std::function<bool()>(recognitionInstalled ? [this, asrMode] { return recognitionInstalled(asrMode); } : std::function<bool()>()), false);
    auto voicePack = started<bool>(std::function<bool()>(voiceInstalled ? [this, ttsMode] { return voiceInstalled(ttsMode); } : std::function<bool()>()), false);
    auto speech = started<MLXAudioServerStatus>(speechStatus, unreachable);
    auto voice = started<MLXAudioServerStatus>(voiceStatus, unreachable);
    auto clone = started<MLXAudioServerStatus>(cloneStatus, unreachable);
    Results results;
    results.speech = speech.get();
    results.voice = voice.get();
    results.clone = clone.get();
    results.recognitionInstalled = recognition.get();
    results.voiceInstalled = voicePack.get();
    try {
        results.runtimeVerified = runtimeVerified && runtimeVerified();
    } catch (...) {
        results.runtimeVerified = false;
    }
    return results;
}

} // namespace qm
