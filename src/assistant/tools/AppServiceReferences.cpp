// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AppServiceReferences.h"

namespace qm::AppServiceReferences {
namespace {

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

} // namespace qm::AppServiceReferences
