// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/view/hub/AttachmentFileChooser.h"

#include <QFileDialog>
#include <QPointer>

namespace qm {

class Appearance;

// The chat's attach panel as the desktop's file dialog: several existing
// files of the types a chat takes, one window-modal dialog at a time, which
// reports the user's pick when it is confirmed. Main thread only.
class DialogAttachmentFileChooser final : public AttachmentFileChooser {
    Q_OBJECT

public:
    DialogAttachmentFileChooser(const Appearance& appearance, QObject* parent);
    // An open panel goes with the screen it serves, rather than answer to nobody.
    ~DialogAttachmentFileChooser() override;
    void chooseFiles(const QString& title, const QString& acceptLabel) override;

private:
    const Appearance& m_appearance;
    QPointer<QFileDialog> m_dialog;
};

} // namespace qm
