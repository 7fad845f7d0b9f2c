// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantToolServices.h"

#include <memory>

namespace qm {

class DictationControl;
class TranscriptionControl;

// The application's one transcription service and one dictation controller,
// held weakly for the tools that reach them: set once when the application
// binds its tools, empty until then, never keeping either alive. Main thread.
namespace AppServiceReferences {

void bind(const std::shared_ptr<TranscriptionControl>& transcription,
          const std::shared_ptr<DictationControl>& dictation);

// None until bound, and once the service is gone.
std::shared_ptr<TranscriptionControl> appTranscriptionServiceRef();
std::shared_ptr<DictationControl> appDictationControllerRef();

// The services record the application hands every tool run: set once when
// the areas are wired (their objects live as long as the process), empty
// until then. Any thread.
void bindToolServices(const AssistantToolServices& services);
AssistantToolServices appToolServices();

} // namespace AppServiceReferences

} // namespace qm
