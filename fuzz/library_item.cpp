// SPDX-License-Identifier: GPL-3.0-or-later
// One item file of the library folder, read and normalised as the history
// store does when it lists the folder.

#include "FuzzInputFile.h"
#include "library/HistoryItemFile.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(
        data, size, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF.json"));
    try {
        qm::HistoryItem item = qm::historyfile::readItemFile(path);
        item.normalizeText();
    } catch (const std::exception&) {
        // An unreadable record is left unlisted, not a fault.
    }
    return 0;
}
