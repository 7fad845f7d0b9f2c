// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Settings
import Quillmarsh.Ui

// The microphone choice: the system default or one listed microphone, a
// notice when the chosen one is not connected, and the live test with its
// level meter. The list is read each time the picker is shown; leaving stops
// a running test.
ColumnLayout {
    id: picker

    required property MicrophonePickerModel viewModel

    spacing: 10
    Component.onCompleted: picker.viewModel.viewShown()
    Component.onDestruction: picker.viewModel.viewHidden()

    component Hairline: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: QuillmarshPalette.hairline
        opacity: 0.3
    }
    component ChoiceRow: T.AbstractButton {
        id: row
        property string title
        property string detail
        property bool selected
        Layout.fillWidth: true
        topPadding: 6
        bottomPadding: 6
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.name: title
        Accessible.description: selected ? qsTr("Selected") : qsTr("Not selected")
        Accessible.checked: selected
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        contentItem: RowLayout {
            spacing: 10
            SymbolImage {
                systemName: row.selected ? "checkmark.circle.fill" : "circle"
                size: 15
                color: row.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                opacity: row.selected ? 1 : 0.6
                Accessible.ignored: true
            }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                Text {
                    text: row.title
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
                Text {
                    visible: row.detail !== ""
                    text: row.detail
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    opacity: 0.6
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
            }
        }
        QuillmarshFocusRing {
            cornerRadius: 8
            gap: 0
            shown: row.visualFocus
        }
    }

    Text {
        text: qsTr("Pick the microphone Quillmarsh should use. «System Default» follows the sound settings.")
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }
    ColumnLayout {
        spacing: 0
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8

        RowLayout {
            objectName: "unavailableNotice"
            visible: picker.viewModel.showsUnavailableNotice
            spacing: 10
            Layout.fillWidth: true
            Layout.bottomMargin: 6

            SymbolImage {
                systemName: "exclamationmark.triangle.fill"
                size: 15
                color: QuillmarshPalette.danger
                Layout.alignment: Qt.AlignTop
                Accessible.ignored: true
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Text {
                    text: qsTr("Chosen microphone — unavailable")
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    Layout.fillWidth: true
                }
                Text {
                    text: qsTr("The microphone you picked is not connected — recording uses the system default.")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Text {
                    visible: picker.viewModel.unavailableIdentifier !== ""
                    text: picker.viewModel.unavailableIdentifier
                    font.pixelSize: 10
                    font.family: "monospace"
                    color: QuillmarshPalette.inkTertiary
                    elide: Text.ElideMiddle
                    Layout.fillWidth: true
                }
            }
            LiquidGhostButtonStyle {
                objectName: "useSystemDefaultButton"
                text: qsTr("Use System Default")
                onClicked: picker.viewModel.choose("")
            }
        }
        Hairline { visible: picker.viewModel.showsUnavailableNotice }
        ChoiceRow {
            objectName: "systemDefaultRow"
            title: qsTr("System Default")
            detail: picker.viewModel.systemDefaultDetail
            selected: picker.viewModel.followsSystemDefault
            onClicked: picker.viewModel.choose("")
        }
        Repeater {
            model: picker.viewModel.devices
            delegate: ColumnLayout {
                id: device
                required property string name
                required property string uid
                required property string detail
                required property bool selected
                spacing: 0
                Layout.fillWidth: true
                Hairline {}
                ChoiceRow {
                    objectName: "deviceRow-" + device.uid
                    title: device.name
                    detail: device.detail
                    selected: device.selected
                    onClicked: picker.viewModel.choose(device.uid)
                }
            }
        }
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8

        LiquidGhostButtonStyle {
            objectName: "testButton"
            text: picker.viewModel.testing ? qsTr("Stop Test") : qsTr("Start Test")
            onClicked: picker.viewModel.toggleTest()
        }
        Text {
            text: picker.viewModel.testFailure !== "" ? picker.viewModel.testFailure
                : picker.viewModel.testing ? qsTr("Speak — bar reacts to sound")
                : qsTr("Click to verify your mic is working")
            font.pixelSize: 11
            color: picker.viewModel.testFailure !== "" ? QuillmarshPalette.danger : QuillmarshPalette.inkSecondary
            opacity: picker.viewModel.testFailure !== "" ? 1 : 0.8
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    Item {
        objectName: "levelMeter"
        implicitHeight: 12
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Accessible.role: Accessible.ProgressBar
        Accessible.name: qsTr("Microphone level")

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: QuillmarshPalette.hairline
        }
        Rectangle {
            objectName: "levelBar"
            height: parent.height
            width: picker.viewModel.barWidth(parent.width, picker.viewModel.testLevel)
            radius: 6
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: QuillmarshPalette.accent }
                GradientStop { position: 0.5; color: QuillmarshPalette.gold }
                GradientStop { position: 1; color: QuillmarshPalette.danger }
            }
            Behavior on width {
                enabled: !Appearance.reduceMotion
                NumberAnimation { duration: 40; easing.type: Easing.Linear }
            }
        }
    }
}
