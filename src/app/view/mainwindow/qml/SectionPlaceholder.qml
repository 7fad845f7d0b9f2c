// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// What a section shows until its own view is part of the build: its symbol,
// title and subtitle, centred in the detail area.
Item {
    id: placeholder

    required property SectionPlaceholderModel viewModel

    implicitWidth: 480
    implicitHeight: 240

    QuillmarshSectionHeading {
        objectName: "placeholderHeading"
        anchors.centerIn: parent
        width: Math.min(420, placeholder.width - 48)
        systemImage: placeholder.viewModel.symbol
        title: placeholder.viewModel.title
        subtitle: placeholder.viewModel.subtitle
    }
}
