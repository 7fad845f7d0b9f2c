// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// The heading of a section inside a pane or sheet: an optional information
// notice icon, the title and an optional subtitle that wraps onto as many lines
// as it needs. Texts are shown as given (callers pass looked-up strings); an
// empty subtitle or symbol is the same as none.
RowLayout {
    id: root

    property string title
    property string subtitle
    property string systemImage

    spacing: 10

    QuillmarshNoticeIcon {
        objectName: "noticeIcon"
        visible: root.systemImage !== ""
        systemName: root.systemImage
        tone: QuillmarshStatusTone.Information
        Layout.alignment: Qt.AlignTop
    }

    ColumnLayout {
        spacing: 4
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true

        Text {
            objectName: "title"
            text: root.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "subtitle"
            visible: root.subtitle !== ""
            text: root.subtitle
            font.pixelSize: 12
            font.weight: Font.Normal
            color: QuillmarshPalette.inkTertiary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
