// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/translation/LinuxTranslationSessionProvider.h"

#include "speech/translation/AppleTranslatorError.h"

namespace qm {

// Refuses on the calling thread, before returning: the completion runs once, inside this call,
// with an empty text.
void LinuxTranslationSessionProvider::translate(const QString&, const TranslationConfiguration&, Completion completion)
{
    completion({}, std::make_exception_ptr(AppleTranslatorError::hostNotMounted()));
}

} // namespace qm
