// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The live transcript panel under the header, on its success-toned card: a
// header button that unfolds it (title, source, the Ask chord's hint and the
// newest words of the transcript), and, unfolded, the whole transcript to
// select from with "Copy all", "Clear transcript" and, while listening,
// "Stop". The frame shows it while `listenModel.panelShown` holds and gives
// it its outer margins.
QuillmarshStatusSurfaceModifier {
    id: panel
    objectName: "assistant.listenPanel"

    required property AssistantListenPanelModel listenModel

    tone: QuillmarshStatusTone.Success
    cornerRadius: 16
    padding: 12

    contentItem: Column {
        spacing: 0

        T.AbstractButton {
            id: header
            objectName: "listenPanelHeader"
            width: parent.width
            implicitHeight: headerRow.implicitHeight
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Live transcript")
            Accessible.description: panel.listenModel.expandedStateText
            onClicked: panel.listenModel.toggleExpanded()

            contentItem: Item {}

            RowLayout {
                id: headerRow
                width: header.width
                spacing: 10

                SymbolImage {
                    id: ear
                    Layout.alignment: Qt.AlignVCenter
                    systemName: "ear.and.waveform"
                    size: 13
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.success
                    SequentialAnimation on scale {
                        running: panel.listenModel.isListening && !Appearance.reduceMotion
                        loops: Animation.Infinite
                        NumberAnimation { to: 1.12; duration: 700; easing.type: Easing.InOutSine }
                        NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutSine }
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        width: parent.width
                        spacing: 6
                        Text {
                            objectName: "panelTitle"
                            text: panel.listenModel.panelTitle
                            font.pixelSize: 10
                            font.weight: Font.Bold
                            font.letterSpacing: 1.5
                            color: QuillmarshPalette.success
                        }
                        Text {
                            visible: panel.listenModel.sourceLabel !== ""
                            text: "· " + panel.listenModel.sourceLabel
                            maximumLineCount: 1
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: panel.listenModel.askHint
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 10
                            color: QuillmarshPalette.inkTertiary
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "preview"
                        width: parent.width
                        text: panel.listenModel.preview
                        font.pixelSize: 12
                        color: QuillmarshPalette.ink
                        opacity: 0.9
                        // Folded, one line cut at its start so the newest words stay.
                        wrapMode: panel.listenModel.expanded ? Text.WordWrap : Text.NoWrap
                        elide: panel.listenModel.expanded ? Text.ElideNone : Text.ElideLeft
                        maximumLineCount: panel.listenModel.expanded ? 1000 : 1
                    }
                    Text {
                        objectName: "waitNote"
                        visible: text !== ""
                        width: parent.width
                        textFormat: Text.PlainText
                        text: panel.listenModel.waitNote
                        wrapMode: Text.WordWrap
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                }
                SymbolImage {
                    Layout.alignment: Qt.AlignVCenter
                    systemName: "chevron.down"
                    size: 9
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.inkTertiary
                    rotation: panel.listenModel.expanded ? 180 : 0
                }
            }
            QuillmarshFocusRing { shown: header.visualFocus; cornerRadius: 8 }
        }

        // Unfolds like a spring settling in about 0.28 s, or at once when the
        // system asks to reduce motion.
        Item {
            objectName: "listenPanelBody"
            width: parent.width
            height: panel.listenModel.expanded ? body.implicitHeight : 0
            visible: height > 0
            clip: true
            Behavior on height {
                enabled: !Appearance.reduceMotion
                NumberAnimation { duration: 280; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
            }

            Column {
                id: body
                width: parent.width
                topPadding: 8
                spacing: 8

                Rectangle {
                    width: parent.width
                    height: 1
                    color: QuillmarshPalette.hairline
                }
                Flickable {
                    id: scroller
                    width: parent.width
                    height: Math.min(220, fullText.implicitHeight)
                    contentWidth: width
                    contentHeight: fullText.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    TextEdit {
                        id: fullText
                        objectName: "fullText"
                        width: scroller.width
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: panel.listenModel.fullText
                        font.pixelSize: 12
                        color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.95)
                        selectionColor: QuillmarshPalette.accent
                    }
                }
                RowLayout {
                    width: parent.width
                    spacing: 8
                    QuillmarshCompactGhostButtonStyle {
                        objectName: "copyTranscript"
                        text: qsTr("Copy all")
                        icon.name: "doc.on.doc"
                        font.pixelSize: 11
                        enabled: panel.listenModel.canCopy
                        onClicked: panel.listenModel.copyTranscript()
                    }
                    QuillmarshCompactGhostButtonStyle {
                        objectName: "clearTranscript"
                        text: qsTr("Clear transcript")
                        icon.name: "trash"
                        font.pixelSize: 11
                        enabled: panel.listenModel.canClear
                        onClicked: panel.listenModel.requestClearTranscript()
                    }
                    Item { Layout.fillWidth: true }
                    QuillmarshCompactGhostButtonStyle {
                        objectName: "stopListening"
                        visible: panel.listenModel.isListening
                        text: qsTr("Stop")
                        icon.name: "stop.fill"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        onClicked: panel.listenModel.stopListening()
                    }
                }
            }
        }
    }
}
