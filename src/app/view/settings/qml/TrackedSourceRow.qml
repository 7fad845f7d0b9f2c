// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// One tracked source of the Listen & Ask pane's Source Library: the mark that
// makes it the active source, its title, kind, fetch status and transcript
// size, and the retry and remove buttons.
QuillmarshContentSurfaceModifier {
    id: sourceRow

    required property string sourceId
    required property string title
    required property string label
    required property string statusWord
    required property bool ready
    required property bool failed
    required property string countText
    required property bool active
    // The pane model the row's buttons act on.
    required property ListenPaneModel paneModel

    // A small symbol button of a source row.
    component RowSymbolButton: T.AbstractButton {
        id: symbolButton
        property string symbol
        property color tint
        implicitWidth: 24
        implicitHeight: 24
        focusPolicy: Qt.StrongFocus
        Basic.ToolTip.text: Accessible.name
        Basic.ToolTip.visible: hovered
        contentItem: SymbolImage {
            systemName: symbolButton.symbol
            size: 16
            color: symbolButton.tint
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: QuillmarshFocusRing { shown: symbolButton.visualFocus; cornerRadius: 12 }
    }

    objectName: "sourceRow"
    cornerRadius: 10
    padding: 0
    implicitHeight: rowContent.implicitHeight + 10

    RowLayout {
        id: rowContent
        x: 8
        width: parent.width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        RowSymbolButton {
            objectName: "activeMark"
            symbol: sourceRow.active ? "largecircle.fill.circle" : "circle"
            tint: sourceRow.active ? QuillmarshPalette.accent : Qt.alpha(QuillmarshPalette.inkSecondary, 0.4)
            Accessible.name: sourceRow.title
            onClicked: sourceRow.paneModel.toggleActiveSource(sourceRow.sourceId)
        }
        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Text {
                text: sourceRow.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 6
                Text { text: sourceRow.label; font.pixelSize: 11; color: QuillmarshPalette.accent }
                Text { text: "·"; font.pixelSize: 11; color: QuillmarshPalette.inkSecondary }
                Text {
                    objectName: "statusWord"
                    text: sourceRow.statusWord
                    font.pixelSize: 11
                    color: sourceRow.ready ? QuillmarshPalette.success
                         : sourceRow.failed ? QuillmarshPalette.danger : QuillmarshPalette.inkSecondary
                    elide: Text.ElideRight
                    Layout.maximumWidth: 320
                }
                Text {
                    visible: text.length > 0
                    text: sourceRow.countText
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
        }
        RowSymbolButton {
            objectName: "retryButton"
            visible: sourceRow.failed
            symbol: "arrow.clockwise.circle.fill"
            tint: QuillmarshPalette.accent
            Accessible.name: qsTr("Retry fetch")
            onClicked: sourceRow.paneModel.retrySource(sourceRow.sourceId)
        }
        RowSymbolButton {
            objectName: "removeButton"
            symbol: "trash"
            tint: Qt.alpha(QuillmarshPalette.danger, 0.9)
            Accessible.name: qsTr("Remove from library")
            onClicked: sourceRow.paneModel.removeSource(sourceRow.sourceId)
        }
    }
}
