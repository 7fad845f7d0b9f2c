// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStorePart.h"

namespace qm {

// Bringing texts into research: imported files, chat attachments, pasted text,
// sources another component already saved, and a source's bibliography.
// Owned by the store; main thread.
class ResearchSourceIntake : public ResearchStorePart {
public:
    using AttachmentSource = ResearchStore::AttachmentSource;

    explicit ResearchSourceIntake(ResearchStore& store);
    ~ResearchSourceIntake() override;

    static constexpr auto pasteMessage = "Paste readable text up to 50 MB.";
    static constexpr auto noReadableTextMessage = "No readable research text was found.";
    static constexpr auto noImageTextMarker = "(no text recognized in the image)";
    static constexpr auto attachmentWarning = "This chat attachment has no original document or verified page map. "
                                              "Reimport the original file for page and chapter references.";
    static constexpr auto pastedSourceName = "Pasted source";
    static constexpr auto importingKey = "Importing research sources\u2026";
    static constexpr qsizetype maximumPastedBytes = 52'428'800;
    void addAttachmentSources(const std::vector<AttachmentSource>& attachments, std::function<void()> done = {});
    // The same, handing `done` this import's own failure with its cause: none when every
    // ready attachment was imported or found, and none when the store refused
    // and imported nothing, so a message left by earlier work never reads as
    // this import's failure.
    void addAttachmentSources(const std::vector<AttachmentSource>& attachments,
                              std::function<void(std::optional<CausedFailure> failure)> done);
    // Takes over sources another component already wrote through the repository.
    void adoptSource(const std::vector<QUuid>& sourceIDs, Completion<std::monostate> done);
    void importFiles(const QStringList& paths, std::function<void()> done = {});
    // One step of `addAttachmentSources`: the caller holds the busy flag.
    void addAttachmentSource(const AttachmentSource& attachment, Completion<std::monostate> done);
    // Each `done` hears whether it saved.
    void addPastedSource(const QString& name, const QString& text, std::function<void(bool)> done = {});
    void updateSource(const QUuid& sourceID, const ResearchBibliography& bibliography,
                      std::function<void(bool)> done = {});

private:
    QUuid newSourceID() const;
    void adoptNext(std::vector<QUuid> ids, std::size_t index, Completion<std::monostate> done);
    void importNextFile(QStringList paths, qsizetype index, std::function<void()> done);
    void saveNewSource(ResearchSource source, std::optional<QString> originalPath, Completion<std::monostate> done);
    void addAttachmentStep(std::vector<AttachmentSource> attachments, std::size_t index,
                           std::function<void(std::optional<CausedFailure>)> done);
};

} // namespace qm
