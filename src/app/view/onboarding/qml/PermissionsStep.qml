// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Onboarding

// Step 2 of 3: what global dictation needs of this desktop. Nothing here
// blocks Continue; the rows follow the permissions as they change.
ColumnLayout {
    id: step

    required property OnboardingModel flow
    readonly property PermissionsStepModel viewModel: flow.permissions

    spacing: 16

    StepHeadingRow {
        Layout.fillWidth: true
        flow: step.flow
        index: 1
        title: qsTr("Permissions for global dictation")
        tile: Rectangle {
            radius: 12
            color: Qt.rgba(QuillmarshPalette.teal.r, QuillmarshPalette.teal.g, QuillmarshPalette.teal.b, 0.10)
            Accessible.ignored: true
            SymbolImage {
                anchors.centerIn: parent
                systemName: "checkmark.shield.fill"
                size: 17
                color: QuillmarshPalette.teal
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: qsTr("To dictate into other apps, Quillmarsh needs Accessibility, and it needs the microphone to hear you. This screen checks both and updates automatically.")
        font.pixelSize: 13
        lineHeight: 1.2
        wrapMode: Text.WordWrap
        color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.9)
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        PermissionRow {
            objectName: "accessibilityRow"
            Layout.fillWidth: true
            title: qsTr("Accessibility")
            detail: qsTr("Detect the global hotkey and paste into the focused field")
            hint: step.viewModel.accessibilityHint
            granted: step.viewModel.accessibilityGranted
            showsButton: step.viewModel.showsAccessibilityButton
            grantedTitle: qsTr("Granted")
            buttonTitle: qsTr("Open Settings")
            onOpenRequested: step.viewModel.openAccessibilitySettings()
        }
        PermissionRow {
            objectName: "microphoneRow"
            Layout.fillWidth: true
            title: qsTr("Microphone")
            detail: qsTr("Record your voice for local transcription")
            hint: step.viewModel.microphoneHint
            granted: step.viewModel.microphoneGranted
            showsButton: step.viewModel.showsMicrophoneButton
            grantedTitle: qsTr("Granted")
            buttonTitle: qsTr("Open Settings")
            onOpenRequested: step.viewModel.openMicrophoneSettings()
        }
    }

    QuillmarshStatusSurfaceModifier {
        Layout.fillWidth: true
        visible: step.viewModel.status === "restart"
        tone: QuillmarshStatusTone.Warning
        cornerRadius: 16
        padding: 12
        contentItem: RowLayout {
            spacing: 8
            QuillmarshNoticeIcon { systemName: "arrow.triangle.2.circlepath"; tone: QuillmarshStatusTone.Warning }
            Text {
                Layout.fillWidth: true
                text: step.viewModel.statusText
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: QuillmarshPalette.ink
            }
            LiquidGoldButtonStyle {
                text: qsTr("Restart Quillmarsh")
                onClicked: step.viewModel.restart()
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: step.viewModel.status !== "restart"
        spacing: 8
        QuillmarshNoticeIcon {
            Layout.alignment: Qt.AlignTop
            systemName: step.viewModel.status === "allSet" ? "checkmark.seal.fill" : "arrow.triangle.2.circlepath"
            tone: step.viewModel.status === "allSet" ? QuillmarshStatusTone.Success : QuillmarshStatusTone.Information
        }
        Text {
            objectName: "permissionStatus"
            Layout.fillWidth: true
            text: step.viewModel.statusText
            font.pixelSize: 11
            wrapMode: Text.WordWrap
            color: step.viewModel.status === "allSet"
                   ? QuillmarshPalette.ink
                   : Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                             QuillmarshPalette.inkSecondary.b, 0.8)
        }
    }

    Text {
        objectName: "trayNote"
        Layout.fillWidth: true
        visible: step.viewModel.trayNote !== ""
        text: step.viewModel.trayNote
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        color: QuillmarshPalette.inkSecondary
    }
}
