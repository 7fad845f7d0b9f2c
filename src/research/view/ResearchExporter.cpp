// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchExporter.h"

#include "base/AtomicFile.h"
#include "core/Localization.h"
#include "research/ResearchFailure.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchSavePanel.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchArchiveTransfer.h"
#include "research/store/ResearchEvidenceEditor.h"

#include <QPointer>
#include <QTimer>

namespace qm {

namespace {

// Written whole or not at all: an earlier file at the path stays as it was
// unless the new one is complete. Returns the failure's description.
std::optional<QString> writeWhole(const QString& path, const QByteArray& bytes)
{
    // The failure is returned as text because this runs as a background job, and the job's
    // completion handler expects an optional string: no value means success.
    try {
        writeUserFileAtomically(path, bytes);
    } catch (const AtomicWriteError& error) {
        return QString::fromStdString(error.what());
    }
    return std::nullopt;
}

} // namespace

ResearchExporter::ResearchExporter(ResearchWorkspaceSelection& selection, ResearchSavePanel* savePanel,
                                   QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store()), m_savePanel(savePanel)
{
}

QString ResearchExporter::exportFileName(const QString& title, bool asJSON)
{
    // The title is cut at each separator and the pieces are joined again: "A/B:C" gives
    // "A-B-C.md", or "A-B-C.json" for JSON.
    QStringList pieces;
    QString piece;
    for (const QChar c : title) {
        if (c == u'/' || c == u':' || c == u'\\') {
            pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    pieces.append(piece);
    // Dropping empty pieces turns a run of separators into one "-" and removes those at either
    // end: "/a::b" gives "a-b". A title that is empty or only separators has no pieces left and
    // becomes "Research".
    pieces.removeAll(QString());
    const QString name = pieces.isEmpty() ? QStringLiteral("Research") : pieces.join(u'-');
    return name + (asJSON ? QStringLiteral(".json") : QStringLiteral(".md"));
}

void ResearchExporter::exportResearch(bool asJSON)
{
    // The selection is noted at the moment of the call, because the work starts only on a later
    // pass of the event loop and the user may have moved on by then.
    const std::optional<QUuid> dossierID = m_store->selectedDossierID();
    QPointer<ResearchExporter> self(this);
    QTimer::singleShot(0, this, [self, asJSON, dossierID] {
        if (self)
            self->exportSelectedResearch(asJSON, dossierID);
    });
}

void ResearchExporter::exportSelectedResearch(bool asJSON, const std::optional<QUuid>& dossierID)
{
    // The answer may come after this object is gone; the QPointer is null then and the callback
    // does nothing.
    QPointer<ResearchExporter> self(this);
    m_store->evidence().flushEvidenceEdits([self, asJSON, dossierID](bool saved) {
        // Unsaved notes keep the store's own message; a research left
        // meanwhile is not exported.
        if (!self || !saved || self->m_store->selectedDossierID() != dossierID)
            return;
        self->presentExportPanel(asJSON);
    });
}

void ResearchExporter::presentExportPanel(bool asJSON)
{
    // Read again after the save, so the suggested file name uses the title as it is now.
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (!selected || !m_savePanel)
        return;
    QPointer<ResearchExporter> self(this);
    m_savePanel->chooseSaveLocation(
        asJSON ? ResearchSavePanel::Format::json : ResearchSavePanel::Format::markdown,
        exportFileName(selected->title, asJSON), [self, asJSON](std::optional<QString> path) {
            // No path or an empty one ends the export quietly: nothing is written, no error is set
            // and exportFinished() isn't emitted.
            if (self && path && !path->isEmpty())
                self->writeExport(asJSON, *path);
        });
}

void ResearchExporter::writeExport(bool asJSON, const QString& path)
{
    // The bytes are built completely before the job starts, so the job works on its own data and
    // doesn't touch the store.
    QByteArray bytes;
    if (asJSON) {
        try {
            bytes = m_store->archive().exportArchive();
        } catch (const ResearchFailure& failure) {
            // Returns before the counter is raised, so exportFinished() isn't emitted for this
            // failure.
            failExport(failure.message());
            return;
        }
    } else {
        // No text is a refusal, never an empty report written over the file.
        const std::optional<QString> text = m_store->archive().exportMarkdown();
        if (!text) {
            // A message the store already holds is kept; the general one is set only when there is
            // none.
            if (!m_store->errorMessage())
                failExport(localized(ResearchArchiveTransfer::chooseDossierMessage));
            return;
        }
        bytes = text->toUtf8();
    }
    // A counter and not a flag, as exports can overlap: with two running, the first to end takes
    // it from 2 to 1 and isWritingExport() stays true.
    ++m_exportsWriting;
    // Written to the end even when the workspace closes meanwhile; only the
    // outcome is dropped then.
    m_store->work().start(
        this, [path, bytes = std::move(bytes)](std::stop_token) { return writeWhole(path, bytes); },
        [this](std::optional<QString> failure) {
            // Lowered before exportFinished(), so a listener that asks isWritingExport() gets the
            // state after this export.
            --m_exportsWriting;
            if (failure)
                failExport(*failure);
            emit exportFinished();
        });
}

void ResearchExporter::failExport(const QString& cause)
{
    // The general sentence comes first, then a space and the cause.
    m_store->setErrorMessage(localized(QStringLiteral("Could not export research.")) + u' ' + cause);
}

} // namespace qm
