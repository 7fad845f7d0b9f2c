// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/SpeechAudioFileError.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

// Builds the error from two separately localized texts, the general sentence and the reason that
// fills its placeholder, and sets the cause that callers can test.
SpeechAudioFileError SpeechAudioFileError::changedWhileRead()
{
    return SpeechAudioFileError(formatPlaceholders(localizedFromDefaults(u"Can't read this media: %@"_qs),
                                                   {localizedFromDefaults(u"the file changed while it was read"_qs)}),
                                Cause::changedWhileRead);
}

} // namespace qm
