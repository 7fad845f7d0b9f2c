// SPDX-License-Identifier: GPL-3.0-or-later
// The ownership receipt beside a translated file (which a shared folder may
// carry), decoded as the deletion of a translation reads it, then written
// back: what the job writes must read back as the same receipt. The written
// form is the one compared: a lone surrogate that a "\u" escape put into a
// text has no UTF-8 form and is written as a replacement character.

#include "translation/jobs/TranslationResultDeletionReceipt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Receipt = qm::TranslationResultDeletion::Receipt;
    const std::optional<Receipt> receipt = Receipt::decoded(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!receipt)
        return 0; // a file without a receipt is not the translation's own
    const QByteArray written = receipt->encoded();
    const std::optional<Receipt> again = Receipt::decoded(written);
    if (!again || again->encoded() != written)
        __builtin_trap();
    return 0;
}
