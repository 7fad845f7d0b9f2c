// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/NullTranslationResultsControl.h"

#include "core/QuillmarshLog.h"

namespace qm {

// Reports success at once: the callback, if there is one, runs inside this call, before it returns
// to the caller.
void NullTranslationResultsControl::deleteResults(std::function<void(Deletion)> done)
{
    std::call_once(m_logged, [] { QuillmarshLog::app.info(QStringLiteral("Not part of this build: Translation jobs.")); });
    if (done)
        done(Deletion::deleted);
}

} // namespace qm
