// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// Home's notice while the assistant is turned off, centred in the space left
// below the home row.
Item {
    id: notice

    required property SectionPlaceholderModel viewModel

    implicitWidth: 480
    implicitHeight: 240

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, notice.width - 48)
        spacing: 10

        QuillmarshNoticeIcon {
            objectName: "unavailableIcon"
            systemName: notice.viewModel.symbol
            tone: QuillmarshStatusTone.Warning
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            objectName: "unavailableTitle"
            text: notice.viewModel.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "unavailableMessage"
            text: notice.viewModel.subtitle
            font.pixelSize: 12
            color: QuillmarshPalette.inkSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
