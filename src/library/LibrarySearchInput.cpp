// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibrarySearchInput.h"

#include "library/HistoryItemFile.h"

namespace qm {

LibrarySearchInput LibrarySearchInput::of(const HistoryItem& item, const QString& directory)
{
    LibrarySearchInput input = of(item);
    // An empty folder is what tells recordFile() and wholeText() that `text` is complete, so it is
    // filled in only for an item without its body.
    if (!item.hasBody())
        input.recordDirectory = directory;
    return input;
}

QString LibrarySearchInput::recordFile() const
{
    return recordDirectory.isEmpty() ? QString() : historyfile::filePath(recordDirectory, id);
}

QString LibrarySearchInput::wholeText() const
{
    if (recordDirectory.isEmpty())
        return text;
    try {
        // Normalising never changes the text, only the timings beside it.
        return historyfile::readItemFile(recordFile()).text;
    } catch (const std::exception&) {
        // The caller cannot tell a record that failed to read from one whose text is empty.
        return {};
    }
}

} // namespace qm
