// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qm::test {

// The QML of the view `type` over its view model of `viewModelType` (the
// root's `viewModel`), named "view", on the window backdrop of `size`, `margin`
// from the backdrop's left, top and right edges. `modules` are the QML modules
// the view and its model come from, imported beside QtQuick and Quillmarsh.Ui.
inline QByteArray viewOnBackdrop(const char* type, const char* viewModelType, QSize size, int margin,
                                 const QStringList& modules)
{
    QString imports;
    for (const QString& module : modules)
        imports += QStringLiteral("import %1\n").arg(module);
    return QStringLiteral(R"(
import QtQuick
import Quillmarsh.Ui
%1
LiquidGlassAppBackground {
    id: backdrop
    required property %3 viewModel
    width: %4
    height: %5
    %2 {
        objectName: "view"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: %6
        viewModel: backdrop.viewModel
    }
}
)")
        .arg(imports, QLatin1String(type), QLatin1String(viewModelType))
        .arg(size.width())
        .arg(size.height())
        .arg(margin)
        .toUtf8();
}

} // namespace qm::test
