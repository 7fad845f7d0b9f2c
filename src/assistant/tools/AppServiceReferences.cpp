// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AppServiceReferences.h"

#include <mutex>

namespace qm::AppServiceReferences {
namespace {

// Keeps process-wide references in function-local statics, each built on first use. The two weak
// pointers are written and read without a lock, so they rely on their callers sharing one thread.
// The services record sits beside its own mutex and is copied in and out under it.
std::weak_ptr<TranscriptionControl>& transcriptionReference()
{
    static std::weak_ptr<TranscriptionControl> reference;
    return reference;
}

std::weak_ptr<DictationControl>& dictationReference()
{
    static std::weak_ptr<DictationControl> reference;
    return reference;
}

struct ToolServicesHolder {
    std::mutex mutex;
    AssistantToolServices services;
};

ToolServicesHolder& toolServicesHolder()
{
    static ToolServicesHolder holder;
    return holder;
}

} // namespace

void bind(const std::shared_ptr<TranscriptionControl>& transcription,
          const std::shared_ptr<DictationControl>& dictation)
{
    transcriptionReference() = transcription;
    dictationReference() = dictation;
}

std::shared_ptr<TranscriptionControl> appTranscriptionServiceRef()
{
    return transcriptionReference().lock();
}

std::shared_ptr<DictationControl> appDictationControllerRef()
{
    return dictationReference().lock();
}

void bindToolServices(const AssistantToolServices& services)
{
    ToolServicesHolder& holder = toolServicesHolder();
    std::lock_guard lock(holder.mutex);
    holder.services = services;
}

AssistantToolServices appToolServices()
{
    ToolServicesHolder& holder = toolServicesHolder();
    std::lock_guard lock(holder.mutex);
    // The returned copy is made before the lock is released, so a bind on another thread cannot
    // change the record halfway through it.
    return holder.services;
}

} // namespace qm::AppServiceReferences
