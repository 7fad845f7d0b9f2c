// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetError.h"

#include "core/Localization.h"

namespace qm {

ParakeetError::ParakeetError(int code, QString message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(std::move(message))
{
}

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

QString ParakeetError::localizedDescription() const
{
    return localizedFromDefaults(m_message);
}

} // namespace qm
