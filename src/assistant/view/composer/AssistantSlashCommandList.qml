// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui

// The floating list of quick commands over the composer while the draft
// begins with "/": a heading and one row per matching command. A row fills
// the draft with the command's opening (the list has no selection of its own;
// Return in the composer still sends the draft as typed). Only the rows are
// focusable, so Tab can reach them and shows where it is.
Item {
    id: list

    // The shown commands: maps of id, command and hint, in display order.
    property var commands: []

    signal chosen(string id)
    // Escape on a row: the list is to close and the keyboard go back to the
    // message field.
    signal dismissed()
    // A row was laid out anew (its place in the window may have changed).
    signal rowsMoved()

    // Each shown row, by its index.
    function rowAt(index) {
        return rows.itemAt(index);
    }
    readonly property int rowCount: rows.count

    objectName: "slashCommandList"
    width: 380
    implicitWidth: 380
    implicitHeight: stack.implicitHeight
    z: 5

    // A soft shadow 8 below the list, fading out over some 16 around it.
    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 4
            x: -spread
            y: 8 - spread
            width: list.width + 2 * spread
            height: list.height + 2 * spread
            radius: 14 + spread
            color: Qt.rgba(0, 0, 0, 0.05 - index * 0.01)
            Accessible.ignored: true
        }
    }

    QuillmarshContentSurfaceModifier {
        anchors.fill: parent
        cornerRadius: 14

        ColumnLayout {
            id: stack
            width: parent.width
            spacing: 0

            Text {
                Layout.leftMargin: 13
                Layout.rightMargin: 13
                Layout.topMargin: 10
                Layout.bottomMargin: 5
                text: qsTr("QUICK COMMANDS")
                font.pixelSize: 9
                font.bold: true
                font.letterSpacing: 1.6
                color: QuillmarshPalette.inkFaint
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Repeater {
                id: rows
                model: list.commands
                delegate: Basic.AbstractButton {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "slashCommandRow"
                    Layout.fillWidth: true
                    leftPadding: 13
                    rightPadding: 13
                    topPadding: 8
                    bottomPadding: 8
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: row.modelData.command
                    Accessible.description: row.modelData.hint
                    onClicked: list.chosen(row.modelData.id)
                    onYChanged: list.rowsMoved()
                    onWidthChanged: list.rowsMoved()
                    Keys.onReturnPressed: list.chosen(row.modelData.id)
                    Keys.onEnterPressed: list.chosen(row.modelData.id)
                    Keys.onSpacePressed: list.chosen(row.modelData.id)
                    Keys.onEscapePressed: list.dismissed()

                    background: Rectangle {
                        color: row.hovered || row.down
                               ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
                               : "transparent"
                        QuillmarshFocusRing {
                            gap: -2
                            cornerRadius: 6
                            shown: row.visualFocus
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Text {
                            Layout.preferredWidth: 118
                            text: row.modelData.command
                            textFormat: Text.PlainText
                            font.family: "monospace"
                            font.pixelSize: 11
                            color: QuillmarshPalette.accent
                            elide: Text.ElideRight
                            Accessible.ignored: true
                        }
                        // A description longer than the row (in Russian and Spanish) wraps.
                        Text {
                            Layout.fillWidth: true
                            text: row.modelData.hint
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                            wrapMode: Text.WordWrap
                            Accessible.ignored: true
                        }
                    }
                }
            }

            Item {
                Layout.preferredHeight: 4
            }
        }
    }
}
