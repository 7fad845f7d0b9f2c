// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The Dictation pane: for now its microphone card, the choice of microphone
// with the live test.
Basic.ScrollView {
    id: pane

    required property MicrophonePickerModel viewModel

    contentWidth: availableWidth

    Item {
        implicitWidth: pane.availableWidth
        implicitHeight: column.implicitHeight + 40

        ColumnLayout {
            id: column
            x: 22
            y: 20
            width: Math.min(900, pane.availableWidth) - 44
            spacing: 18

            QuillmarshSectionHeading {
                objectName: "paneHeading"
                title: qsTr("Dictation")
                systemImage: "text.bubble"
                Layout.fillWidth: true
            }
            BrandSection {
                objectName: "microphoneSection"
                title: qsTr("Microphone")
                Layout.fillWidth: true

                MicrophonePicker {
                    viewModel: pane.viewModel
                    Layout.fillWidth: true
                }
            }
        }
    }
}
