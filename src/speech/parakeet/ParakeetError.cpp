// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetError.h"

namespace qm {

// Pairs each fault of the vocabulary or model files with a fixed code and message. The factories
// keep no state and only build the error; the caller throws it. Codes run from 1 to 6 without
// gaps, and the header describes faults by these numbers.
ParakeetError ParakeetError::invalidVocabularyFormat()
{
    return ParakeetError(1, u"Invalid Parakeet vocabulary format."_qs);
}

ParakeetError ParakeetError::invalidTokenID()
{
    return ParakeetError(2, u"Invalid Parakeet vocabulary token ID."_qs);
}

ParakeetError ParakeetError::emptyVocabulary()
{
    return ParakeetError(3, u"Parakeet vocabulary is empty."_qs);
}

ParakeetError ParakeetError::modelUnreadable()
{
    return ParakeetError(4, u"A Parakeet model file is missing or damaged."_qs);
}

ParakeetError ParakeetError::unexpectedModelShape()
{
    return ParakeetError(5, u"A Parakeet model file does not have the expected form."_qs);
}

ParakeetError ParakeetError::unsupportedLanguage()
{
    return ParakeetError(6, u"The installed Parakeet model does not support this language."_qs);
}

} // namespace qm
