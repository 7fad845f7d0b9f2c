// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// The usual header of a sheet: a toned notice icon, the title with an optional
// subtitle, and an optional trailing view (such as a close button) pushed to
// the trailing edge, at least 16 points from the title column. A subtitle
// limited to one line is shortened in the middle; with a larger limit it is
// shortened at the end of its last line.
RowLayout {
    id: root

    property string systemImage
    property int tone: QuillmarshStatusTone.Information
    property string title
    property string subtitle
    // The most lines the subtitle may take; 0 is no limit.
    property int subtitleLineLimit: 0
    property Component trailing

    spacing: 12

    QuillmarshNoticeIcon {
        objectName: "noticeIcon"
        visible: root.systemImage !== ""
        systemName: root.systemImage
        tone: root.tone
        Layout.alignment: Qt.AlignTop
    }

    ColumnLayout {
        id: titleColumn
        objectName: "titleColumn"
        spacing: 3
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth

        Text {
            objectName: "title"
            text: root.title
            font.pixelSize: 17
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
            wrapMode: root.subtitleLineLimit === 1 ? Text.NoWrap : Text.Wrap
            maximumLineCount: root.subtitleLineLimit > 0 ? root.subtitleLineLimit : 2147483647
            elide: root.subtitleLineLimit === 1 ? Text.ElideMiddle
                 : root.subtitleLineLimit > 1 ? Text.ElideRight : Text.ElideNone
            Layout.fillWidth: true
        }
    }

    Item {
        objectName: "spacer"
        Layout.fillWidth: true
        Layout.minimumWidth: 16
    }

    Loader {
        objectName: "trailing"
        sourceComponent: root.trailing
        Layout.alignment: Qt.AlignTop
    }
}
