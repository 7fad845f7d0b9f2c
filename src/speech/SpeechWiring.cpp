// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/SpeechWiring.h"

#include "core/AppContext.h"
#include "speech/server/QwenSpeechServerControl.h"

namespace qm {

void wireSpeech(AppContext& context)
{
    context.speechServer = std::make_shared<QwenSpeechServerControl>();
}

} // namespace qm
