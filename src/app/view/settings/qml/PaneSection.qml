// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// One titled section of the models pane: its heading (title, an optional
// description and symbol) over its content on a content surface.
ColumnLayout {
    id: section

    property string title
    property string subtitle
    property string systemImage
    default property alias content: body.data

    spacing: 8

    QuillmarshSectionHeading {
        objectName: "sectionHeading"
        title: section.title
        subtitle: section.subtitle
        systemImage: section.systemImage
        Layout.fillWidth: true
    }
    QuillmarshContentSurfaceModifier {
        cornerRadius: 14
        padding: 12
        Layout.fillWidth: true

        ColumnLayout {
            id: body
            width: parent.width
            spacing: 10
        }
    }
}
