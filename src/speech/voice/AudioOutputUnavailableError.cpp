// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/AudioOutputUnavailableError.h"

#include "core/Localization.h"

namespace qm {
namespace {

// One English text serves both as what() and as the source string for localizedDescription, so
// rewording it also changes what is looked up for translation.
const char* const text = "No audio output is available to play the voice.";

} // namespace

AudioOutputUnavailableError::AudioOutputUnavailableError() : std::runtime_error(text) {}

QString AudioOutputUnavailableError::localizedDescription() const
{
    return localizedFromDefaults(QString::fromLatin1(text));
}

} // namespace qm
