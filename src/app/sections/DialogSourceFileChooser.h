// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/SourceFileChooser.h"

class QFileDialog;

namespace qm {

class Appearance;

// The files panel's open dialogs as the desktop's file dialogs (Qt's own
// where the platform offers none): one window-modal dialog at a time, which
// reports the user's pick when it is confirmed. Main thread only.
class DialogSourceFileChooser final : public SourceFileChooser {
    Q_OBJECT

public:
    DialogSourceFileChooser(const Appearance& appearance, QObject* parent);

    void chooseFiles(const QString& title, const QString& acceptLabel, const QStringList& nameFilters) override;
    void chooseFolder(const QString& title, const QString& acceptLabel) override;

private:
    void reportOnAccept(QFileDialog* dialog);

    const Appearance& m_appearance;
};

} // namespace qm
