// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// A titled card of a settings pane: the heading over the card, whose rows are
// the section's children. The models pane also gives some of its cards a
// description and a symbol beside the title; other panes leave them empty.
ColumnLayout {
    id: section

    property string title
    property string subtitle
    property string systemImage
    default property alias content: body.data

    spacing: 10

    QuillmarshSectionHeading {
        objectName: "sectionHeading"
        title: section.title
        subtitle: section.subtitle
        systemImage: section.systemImage
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
    }
    QuillmarshContentSurfaceModifier {
        objectName: "sectionCard"
        cornerRadius: 18
        padding: 14
        Layout.fillWidth: true

        ColumnLayout {
            id: body
            width: parent.width
            spacing: 6
        }
    }
}
