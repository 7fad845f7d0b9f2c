// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SubtitlesPaneWindow.h"

namespace qm {

class ExportSaveDialog;
class MainWindowModel;

// The subtitles pane's window: its fields and section on the main window
// model, its failures on the window's transcription status, and the library's
// subtitle editor, embedded, exporting through `setSaveDialog`'s dialog.
// Main thread.
class SubtitlesPaneWindowAdapter final : public SubtitlesPaneWindow {
public:
    explicit SubtitlesPaneWindowAdapter(MainWindowModel& window, QObject* parent = nullptr);

    std::optional<QUuid> subtitleItemID() const override;
    void setSubtitleItemID(const std::optional<QUuid>& id) override;
    std::optional<HistoryItem> subtitleDeleteTarget() const override;
    void setSubtitleDeleteTarget(const std::optional<HistoryItem>& item) override;
    void open(Destination destination) override;
    void reportFailure(const QString& text) override;
    QObject* makeSubtitleEditor(const HistoryItem& item, QObject* parent) override;
    QUrl subtitleEditorComponent() const override;
    // The editors' save dialog, which outlives them; none: the editor's own.
    void setSaveDialog(ExportSaveDialog* dialog) { m_saveDialog = dialog; }

private:
    MainWindowModel& m_window;
    ExportSaveDialog* m_saveDialog = nullptr;
};

} // namespace qm
