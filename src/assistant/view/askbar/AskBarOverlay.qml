// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The Ask panel's card: the question field with Send (or Stop) and Close, a
// status strip with the Listen pill and what the next question is answered
// about, two dismissible notices, the answer area and a footer of key hints.
// Everything shown comes from `viewModel` and what it was given; the card's
// owner connects the three requests below.
Item {
    id: card

    required property AskBarViewModel viewModel
    // The panel should go away (Close, Escape, "Open in chat").
    signal closeRequested()
    // After the panel closed: bring the main window forward with the
    // assistant, `draft` (possibly empty) going into its composer.
    signal openInChatRequested(string draft)
    // Resume the media the panel paused; the panel stays open.
    signal continueRequested()

    readonly property AskOverlayModel overlay: AskOverlayModel { viewModel: card.viewModel }
    readonly property bool windowActive: Window.active

    implicitWidth: 820
    implicitHeight: 340

    function focusQuestion() { field.forceActiveFocus() }
    function openInChat() {
        const draft = card.viewModel.question
        card.closeRequested()
        card.openInChatRequested(draft)
    }

    Component.onCompleted: focusQuestion()
    onWindowActiveChanged: if (windowActive) focusQuestion()

    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: card.closeRequested()
    }

    QuillmarshFunctionalGlassModifier {
        anchors.fill: parent
        cornerRadius: 14
        interactive: true
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.3)
        z: 3
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header: the question field and its buttons.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 12
            Layout.bottomMargin: 6
            spacing: 10
            SymbolImage { systemName: "questionmark.bubble.fill"; size: 18; color: QuillmarshPalette.accent }
            T.TextField {
                id: field
                objectName: "askQuestionField"
                Layout.fillWidth: true
                implicitHeight: 34
                text: card.viewModel.question
                onTextEdited: card.viewModel.question = text
                onAccepted: card.viewModel.submit()
                placeholderText: qsTr("Ask Quillmarsh about what's playing…")
                color: QuillmarshPalette.ink
                placeholderTextColor: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g, QuillmarshPalette.inkSecondary.b, 0.55)
                selectionColor: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.35)
                selectedTextColor: QuillmarshPalette.ink
                font.pixelSize: 16
                verticalAlignment: TextInput.AlignVCenter
                leftPadding: 4
                rightPadding: 4
                Accessible.name: placeholderText
                cursorDelegate: Rectangle { width: 1.5; color: QuillmarshPalette.accent; visible: field.cursorVisible }
                Text {
                    objectName: "placeholder"
                    anchors.fill: parent
                    leftPadding: field.leftPadding
                    verticalAlignment: Text.AlignVCenter
                    visible: field.length === 0 && field.preeditText === ""
                    text: field.placeholderText
                    color: field.placeholderTextColor
                    font: field.font
                    elide: Text.ElideRight
                }
                QuillmarshFocusRing { textField: field; cornerRadius: 8 }
            }
            Basic.BusyIndicator {
                visible: card.viewModel.isThinking
                running: visible && !Appearance.reduceMotion
                implicitWidth: 18
                implicitHeight: 18
            }
            QuillmarshDestructiveIconButtonStyle {
                objectName: "askStop"
                visible: card.viewModel.isThinking
                size: 42
                icon.name: "stop.fill"
                font.pixelSize: 13
                Accessible.name: qsTr("Stop the answer")
                ToolTip.text: qsTr("Stop the answer")
                ToolTip.visible: hovered
                onClicked: card.viewModel.stopAnswer()
            }
            QuillmarshPrimaryIconButtonStyle {
                objectName: "askSend"
                visible: !card.viewModel.isThinking
                enabled: card.viewModel.question !== ""
                icon.name: "arrow.up"
                font.pixelSize: 13
                Accessible.name: qsTr("Send")
                ToolTip.text: qsTr("Send")
                ToolTip.visible: hovered
                onClicked: card.viewModel.submit()
            }
            QuillmarshNeutralIconButtonStyle {
                id: closeButton
                objectName: "askClose"
                function notePlacement() {
                    card.overlay.notePlacement("panel close button", closeButton.mapToItem(null, 0, 0, closeButton.width, closeButton.height));
                }
                onXChanged: Qt.callLater(notePlacement)
                onWidthChanged: Qt.callLater(notePlacement)
                size: 32
                icon.name: "xmark"
                font.pixelSize: 11
                Accessible.name: qsTr("Close")
                ToolTip.text: qsTr("Close")
                ToolTip.visible: hovered
                onClicked: card.closeRequested()
            }
        }

        // The status strip.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.bottomMargin: 8
            spacing: 6
            RowLayout {
                visible: card.overlay.hasDownload
                spacing: 6
                Basic.BusyIndicator { implicitWidth: 12; implicitHeight: 12; running: visible && !Appearance.reduceMotion }
                Text {
                    objectName: "askDownloadText"
                    Layout.maximumWidth: 420
                    text: card.overlay.downloadStatusText
                    color: QuillmarshPalette.accent
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    elide: Text.ElideMiddle
                }
            }
            AskBarGlassButton {
                objectName: "askListenPill"
                visible: !card.overlay.hasDownload
                symbol: card.overlay.isListening ? "ear.fill" : "ear"
                label: card.overlay.listenPillText
                strong: true
                foreground: card.overlay.isListening ? QuillmarshPalette.success : QuillmarshPalette.inkSecondary
                tint: card.overlay.isListening
                      ? Qt.rgba(QuillmarshPalette.success.r, QuillmarshPalette.success.g, QuillmarshPalette.success.b, 0.12)
                      : "transparent"
                cornerRadius: 999
                sidePadding: 8
                endPadding: 3
                toolTip: card.overlay.listenPillTooltip
                onClicked: card.overlay.toggleListening()
            }
            Text {
                textFormat: Text.PlainText
                id: contextLine
                objectName: "askContextLine"
                visible: !card.overlay.hasDownload
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: card.overlay.contextLine
                color: QuillmarshPalette.inkSecondary
                font.pixelSize: 11
                elide: Text.ElideRight
                HoverHandler { id: contextHover }
                ToolTip.text: text
                ToolTip.visible: contextHover.hovered && contextLine.truncated
            }
            Item { visible: card.overlay.hasDownload; Layout.fillWidth: true; Layout.minimumWidth: 8 }
            AskBarGlassButton {
                objectName: "askOpenInChat"
                glass: false
                symbol: "arrow.up.forward.app"
                label: qsTr("Open in chat")
                foreground: QuillmarshPalette.accent
                labelSize: 10
                sidePadding: 4
                endPadding: 3
                onClicked: card.openInChat()
            }
            Text {
                visible: card.overlay.developerMode
                text: card.overlay.engineLine
                color: QuillmarshPalette.inkSecondary
                font.pixelSize: 10
                font.family: "monospace"
            }
            AskBarGlassButton {
                objectName: "askTestEngine"
                visible: card.overlay.developerMode
                glass: false
                symbol: "bolt.fill"
                label: qsTr("Test")
                foreground: QuillmarshPalette.accent
                labelSize: 10
                sidePadding: 4
                endPadding: 3
                onClicked: card.viewModel.pingEngine()
            }
        }

        // The Listen error notice.
        QuillmarshStatusSurfaceModifier {
            objectName: "askListenError"
            visible: card.overlay.showsListenError
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.bottomMargin: 8
            tone: QuillmarshStatusTone.Danger
            cornerRadius: 14
            padding: 10
            RowLayout {
                width: parent.width
                spacing: 8
                QuillmarshNoticeIcon { systemName: "exclamationmark.triangle.fill"; tone: QuillmarshStatusTone.Danger }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.overlay.listenErrorText
                    color: QuillmarshPalette.ink
                    font.pixelSize: 11
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
                QuillmarshNeutralIconButtonStyle {
                    objectName: "askDismissListenError"
                    size: 30
                    icon.name: "xmark"
                    font.pixelSize: 10
                    Accessible.name: qsTr("Dismiss")
                    ToolTip.text: qsTr("Dismiss")
                    ToolTip.visible: hovered
                    onClicked: card.overlay.dismissListenError()
                }
            }
        }

        // The engine check notice.
        QuillmarshStatusSurfaceModifier {
            objectName: "askEngineCheck"
            visible: card.viewModel.pingStatus !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.bottomMargin: 8
            tone: QuillmarshStatusTone.Danger
            cornerRadius: 14
            padding: 10
            RowLayout {
                width: parent.width
                QuillmarshNoticeIcon { systemName: "exclamationmark.triangle.fill"; tone: QuillmarshStatusTone.Danger }
                Text {
                    Layout.fillWidth: true
                    text: card.viewModel.pingStatus
                    color: QuillmarshPalette.ink
                    font.pixelSize: 10
                    font.family: "monospace"
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                }
                QuillmarshNeutralIconButtonStyle {
                    objectName: "askDismissEngineCheck"
                    size: 30
                    icon.name: "xmark"
                    font.pixelSize: 10
                    Accessible.name: qsTr("Dismiss")
                    ToolTip.text: qsTr("Dismiss")
                    ToolTip.visible: hovered
                    onClicked: card.overlay.dismissEngineCheck()
                }
            }
        }

        AskBarAnswerArea {
            objectName: "askAnswerArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            viewModel: card.viewModel
            overlay: card.overlay
            onFocusQuestionRequested: card.focusQuestion()
        }

        // The footer: key hints, the Continue pill and the Listen chord.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 0.5
            color: QuillmarshPalette.hairline
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 12
            Row {
                spacing: 5
                AskBarKeycap { label: "↵"; anchors.verticalCenter: parent.verticalCenter }
                Text { text: qsTr("Send"); color: QuillmarshPalette.inkSecondary; font.pixelSize: 10; anchors.verticalCenter: parent.verticalCenter }
            }
            Row {
                spacing: 5
                AskBarKeycap { label: "esc"; anchors.verticalCenter: parent.verticalCenter }
                Text { text: qsTr("Close"); color: QuillmarshPalette.inkSecondary; font.pixelSize: 10; anchors.verticalCenter: parent.verticalCenter }
            }
            AskBarGlassButton {
                objectName: "askContinue"
                visible: card.overlay.pausedMedia
                symbol: "play.fill"
                symbolSize: 9
                label: qsTr("Continue")
                labelSize: 10
                strong: true
                gap: 4
                foreground: QuillmarshPalette.accent
                tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.1)
                cornerRadius: 9
                sidePadding: 8
                endPadding: 3
                toolTip: qsTr("Resume playback Quillmarsh paused")
                onClicked: card.continueRequested()
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "askListenHint"
                text: card.overlay.listenHint
                color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g, QuillmarshPalette.inkSecondary.b, 0.6)
                font.pixelSize: 10
                elide: Text.ElideRight
            }
        }
    }
}
