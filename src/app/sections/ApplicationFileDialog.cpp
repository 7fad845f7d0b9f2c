// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ApplicationFileDialog.h"

#include "ui/Appearance.h"
#include "ui/DialogPalette.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace qm {

QFileDialog* newApplicationFileDialog(const Appearance& appearance, const QString& title, const QString& folder)
{
    auto* dialog = new QFileDialog(nullptr, title, folder);
    dialog->setPalette(dialogPalette(appearance.colorScheme()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [opener = QPointer<QWindow>(QGuiApplication::focusWindow())] {
                         if (opener)
                             opener->requestActivate();
                     });
    return dialog;
}

} // namespace qm
