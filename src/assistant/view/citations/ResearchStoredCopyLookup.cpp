// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResearchStoredCopyLookup.h"

#include <QUrl>

namespace qm {
namespace {

std::optional<QString> localPath(const std::optional<QString>& found)
{
    if (!found || found->isEmpty())
        return std::nullopt;
    if (found->startsWith(u'/'))
        return *found;
    const QUrl url(*found, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        return url.toLocalFile();
    return std::nullopt;
}

} // namespace

CitationStoredCopyLookup researchStoredCopyLookup(std::function<std::optional<QUuid>(const QUuid&)> researchSourceOf,
                                                  SavedOriginalLookup savedOriginal)
{
    return [researchSourceOf = std::move(researchSourceOf), savedOriginal = std::move(savedOriginal)](
               const QUuid& attachmentID, std::function<void(std::optional<QString>)> done) {
        const std::optional<QUuid> source = researchSourceOf ? researchSourceOf(attachmentID) : std::nullopt;
        // `done` is still called when there is no source or no lookup, because the caller waits
        // for an answer before it goes on.
        if (!source || !savedOriginal) {
            done(std::nullopt);
            return;
        }
        savedOriginal(*source, [done = std::move(done)](std::optional<QString> found) { done(localPath(found)); });
    };
}

} // namespace qm
