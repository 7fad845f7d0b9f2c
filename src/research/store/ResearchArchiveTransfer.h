// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStorePart.h"

namespace qm {

// Export and import of research: the Markdown report of the selected
// collection, the archive of the loaded research, and an archive read back as
// a selected copy. Owned by the store; main thread.
class ResearchArchiveTransfer : public ResearchStorePart {
public:
    explicit ResearchArchiveTransfer(ResearchStore& store);
    ~ResearchArchiveTransfer() override;

    // The Markdown report of the selected collection, or none (with the
    // message set when notes are pending); the archive's bytes or a
    // ResearchFailure; an archive read back as a selected copy.
    static constexpr auto chooseDossierMessage = "Choose a research dossier.";
    static constexpr auto importConflictMessage = "An imported source conflicts with an existing source.";
    std::optional<QString> exportMarkdown();
    QByteArray exportArchive() const;
    void importArchive(const QString& path, std::function<void(bool)> done = {});

private:
    bool conflictsWithLoadedSource(const ResearchSource& source) const;
    void importArchiveSource(ResearchArchive archive, std::size_t index, std::function<void(bool)> done);
    void importArchiveDossier(ResearchDossier dossier, std::function<void(bool)> done);
};

} // namespace qm
