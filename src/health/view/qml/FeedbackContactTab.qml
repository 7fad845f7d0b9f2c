// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Health

// The contact tab: type and area, the message with its counter, the reply
// address, the technical errors to attach, the data preview, the privacy
// notice and the send failure.
ColumnLayout {
    id: tab
    required property FeedbackSheetModel viewModel
    spacing: 12

    component Picker: Basic.ComboBox {
        id: picker
        palette.button: QuillmarshPalette.surfaceRaised
        palette.buttonText: QuillmarshPalette.ink
        palette.text: QuillmarshPalette.ink
        palette.base: QuillmarshPalette.surfaceRaised
        palette.window: QuillmarshPalette.surface
        palette.windowText: QuillmarshPalette.ink
        palette.mid: QuillmarshPalette.hairline
        Layout.preferredWidth: 220
        QuillmarshFocusRing {
            cornerRadius: 4
            shown: picker.visualFocus
        }
    }

    RowLayout {
        spacing: 16
        Text { text: tab.viewModel.texts.typePicker; font.pixelSize: 12; color: QuillmarshPalette.inkSecondary }
        Picker {
            objectName: "kindPicker"
            model: tab.viewModel.kindLabels
            currentIndex: tab.viewModel.kindIndex
            Accessible.name: tab.viewModel.texts.typePicker
            onActivated: index => tab.viewModel.kindIndex = index
        }
        Text { text: tab.viewModel.texts.areaPicker; font.pixelSize: 12; color: QuillmarshPalette.inkSecondary }
        Picker {
            objectName: "areaPicker"
            model: tab.viewModel.contextLabels
            currentIndex: tab.viewModel.contextIndex
            Accessible.name: tab.viewModel.texts.areaPicker
            onActivated: index => tab.viewModel.contextIndex = index
        }
    }
    Text {
        Layout.fillWidth: true
        text: tab.viewModel.texts.prompt
        wrapMode: Text.WordWrap
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
    }
    QuillmarshContentSurfaceModifier {
        Layout.fillWidth: true
        cornerRadius: 12
        Basic.ScrollView {
            anchors.left: parent.left
            anchors.right: parent.right
            implicitHeight: 130
            Basic.TextArea {
                id: editor
                objectName: "messageEditor"
                padding: 8
                wrapMode: TextEdit.Wrap
                text: tab.viewModel.message
                font.pixelSize: 13
                color: QuillmarshPalette.ink
                background: null
                Accessible.name: tab.viewModel.texts.editorLabel
                onTextChanged: if (text !== tab.viewModel.message) tab.viewModel.message = text
                QuillmarshFocusRing {
                    cornerRadius: 12
                    shown: editor.activeFocus
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: tab.viewModel.texts.hint
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkTertiary
        }
        Text {
            objectName: "counter"
            text: tab.viewModel.counterText
            font.pixelSize: 11
            color: tab.viewModel.counterOverLimit ? QuillmarshPalette.danger : QuillmarshPalette.inkTertiary
        }
    }
    QuillmarshTextFieldStyle {
        objectName: "emailField"
        visible: tab.viewModel.asksForReplyAddress
        Layout.fillWidth: true
        placeholderText: tab.viewModel.texts.emailPlaceholder
        text: tab.viewModel.email
        onTextEdited: tab.viewModel.email = text
    }
    Text {
        objectName: "emailWarning"
        visible: tab.viewModel.emailWarningShown
        text: tab.viewModel.texts.emailError
        font.pixelSize: 11
        color: QuillmarshPalette.danger
    }
    QuillmarshSwitch {
        id: includeSwitch
        objectName: "diagnosticsToggle"
        text: tab.viewModel.texts.diagnosticsToggle
        font.pixelSize: 12
        checked: tab.viewModel.includeDiagnostics
        onToggled: tab.viewModel.includeDiagnostics = checked
        contentItem: Text {
            leftPadding: includeSwitch.indicator.width + includeSwitch.spacing
            verticalAlignment: Text.AlignVCenter
            text: includeSwitch.text
            font.pixelSize: 12
            color: QuillmarshPalette.ink
        }
    }
    Text {
        Layout.fillWidth: true
        text: tab.viewModel.texts.diagnosticsNote
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkTertiary
    }
    LiquidGhostButtonStyle {
        id: disclosure
        objectName: "previewDisclosure"
        property bool expanded: false
        text: (expanded ? "▾ " : "▸ ") + tab.viewModel.texts.previewDisclosure
        font.pixelSize: 12
        onClicked: expanded = !expanded
    }
    QuillmarshContentSurfaceModifier {
        visible: disclosure.expanded
        Layout.fillWidth: true
        cornerRadius: 10
        padding: 10
        TextEdit {
            objectName: "preview"
            anchors.left: parent.left
            anchors.right: parent.right
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            text: disclosure.expanded ? tab.viewModel.preview : ""
            font.family: "monospace"
            font.pixelSize: 10
            color: QuillmarshPalette.inkSecondary
        }
    }
    FeedbackNotice {
        objectName: "formError"
        visible: tab.viewModel.formError !== ""
        Layout.fillWidth: true
        tone: QuillmarshStatusTone.Danger
        text: tab.viewModel.formError
    }
}
