// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/TranscriptExporter.h"

#include "base/AtomicFile.h"
#include "base/MainThread.h"
#include "library/export/TranscriptExport.h"
#include "library/view/ExportSaveDialog.h"

#include <QFileInfo>
#include <QPointer>

namespace qm {

TranscriptExporter::TranscriptExporter(ExportSaveDialog& dialog, QObject* parent) : QObject(parent), m_dialog(dialog)
{
    m_writer.setMaxThreadCount(1);
}

TranscriptExporter::~TranscriptExporter()
{
    m_writer.waitForDone();
}

void TranscriptExporter::start(const HistoryItem& item, TranscriptExportFormat format)
{
    if (m_running || !transcriptExportAvailable(item, format))
        return;
    // Built once the dialog answers: the Markdown labels and date follow the interface language.
    ask({defaultTranscriptExportFileName(item, format), ExportSaveDialog::nameFiltersFor(transcriptExportExtension(format))},
        [item, format] { return transcriptExportContents(item, format); });
}

void TranscriptExporter::startWith(const ExportSaveDialog::Request& request, const QByteArray& contents)
{
    if (!m_running)
        ask(request, [contents] { return contents; });
}

void TranscriptExporter::ask(const ExportSaveDialog::Request& request, std::function<QByteArray()> contents)
{
    m_running = true;
    emit runningChanged();
    m_dialog.ask(request, [self = QPointer(this), contents = std::move(contents)](std::optional<QString> path) {
        if (!self)
            return;
        if (!path || path->isEmpty()) {
            self->finish();
            return;
        }
        self->write(*path, contents());
    });
}

void TranscriptExporter::write(const QString& path, const QByteArray& contents)
{
    m_writer.start([self = QPointer(this), path, contents] {
        std::optional<CausedFailure> failure;
        try {
            writeUserFileAtomically(path, contents);
        } catch (const AtomicWriteError& error) {
            failure = causedFailureOfWords(QString::fromUtf8(error.what()));
        }
        postToMainThread([self, path, failure] {
            if (!self)
                return;
            self->finish();
            if (failure)
                emit self->failed(QFileInfo(path).fileName(), *failure);
            else
                emit self->written(path);
        });
    });
}

void TranscriptExporter::finish()
{
    m_running = false;
    emit runningChanged();
}

} // namespace qm
