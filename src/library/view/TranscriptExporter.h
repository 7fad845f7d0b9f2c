// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "library/HistoryItem.h"
#include "library/export/TranscriptExportFormat.h"
#include "library/view/ExportSaveDialog.h"

#include <QObject>
#include <QThreadPool>

namespace qm {

// One export of a transcript at a time: asks the save dialog where the file
// goes (proposing the item's sanitised name), builds the file's bytes, and
// writes them off the main thread in one atomic step, so a failed write
// leaves a file already there intact. A cancelled dialog ends it silently.
// Main thread only.
class TranscriptExporter : public QObject {
    Q_OBJECT

public:
    explicit TranscriptExporter(ExportSaveDialog& dialog, QObject* parent = nullptr);
    ~TranscriptExporter() override;

    // Exports the item as it is now. Ignored while an earlier export runs.
    void start(const HistoryItem& item, TranscriptExportFormat format);
    // Exports bytes built beforehand, to the place the dialog asked with
    // `request` gives. Ignored while an earlier export runs.
    void startWith(const ExportSaveDialog::Request& request, const QByteArray& contents);
    bool isRunning() const { return m_running; }

signals:
    void runningChanged();
    void written(const QString& path);
    // `fileName` is the last component of the path; `reason` the system's
    // words, with the cause they name.
    void failed(const QString& fileName, const qm::CausedFailure& reason);

private:
    void ask(const ExportSaveDialog::Request& request, std::function<QByteArray()> contents);
    void write(const QString& path, const QByteArray& contents);
    void finish();

    ExportSaveDialog& m_dialog;
    QThreadPool m_writer;
    bool m_running = false;
};

} // namespace qm
