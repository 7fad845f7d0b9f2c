// SPDX-License-Identifier: GPL-3.0-or-later
// A book's completion record ("<output>.ostrel-done", which a shared folder
// may carry), decoded as the job's skip check and the deletion planner read
// it, then written back: what the job writes must read back as the same record.

#include "JsonRecordRoundTrip.h"
#include "documents/repack/EPUBCompletionProvenance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A record that does not read is no proof: the book is translated again and not deleted.
    qm::fuzz::checkJsonRecordRoundTrip<qm::DocumentRepacker::EPUBCompletionProvenance>(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
