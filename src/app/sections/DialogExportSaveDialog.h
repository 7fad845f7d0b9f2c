// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/ExportSaveDialog.h"

#include <QObject>
#include <QPointer>

class QFileDialog;

namespace qm {

class Appearance;

// The save dialog of a transcript or subtitle export as the same file dialog
// every chooser of the application opens (in its colours and the interface
// language), starting in the user's folder (`userStartFolder`), with the
// proposed name filled in. A new request closes the
// one still open, which answers with nothing. A QObject so that a section can
// give it the lifetime of its parent, made after the views that ask it. Main
// thread only.
class DialogExportSaveDialog final : public QObject, public ExportSaveDialog {
public:
    // `appearance` (none: Qt's own colours) outlives the dialog.
    explicit DialogExportSaveDialog(const Appearance* appearance, QObject* parent = nullptr);
    ~DialogExportSaveDialog() override;

    void ask(const Request& request, Answer answer) override;

private:
    const Appearance* m_appearance;
    QPointer<QFileDialog> m_open;
};

} // namespace qm
