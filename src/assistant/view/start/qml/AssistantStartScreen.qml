// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The start screen of a chat without messages: the question, one line of
// guidance, the three quick-action tiles (one row when it fits the column,
// otherwise a column) and the "Continue work" strip. At most 960 points wide,
// the block centred in the width it is given; its height follows its content,
// so the chat area puts it in its scroll view.
Item {
    id: screen
    objectName: "assistant.start"

    required property AssistantStartScreenModel startModel

    // The width of the column the parts stand in.
    readonly property real columnWidth: Math.max(0, Math.min(960, width - 88))
    // The width the three tiles take in one row; below it they stack.
    readonly property real rowWidth: tiles.rowWidth
    readonly property bool cardsInRow: columnWidth >= rowWidth

    implicitWidth: rowWidth + 88
    implicitHeight: content.implicitHeight + 44 + 30

    Column {
        id: content
        x: (screen.width - width) / 2
        y: 44
        width: screen.columnWidth
        spacing: 34

        Column {
            objectName: "headline"
            width: parent.width
            spacing: 12

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("What do you want to do?")
                font.pixelSize: 40
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Choose a starting point or ask Quillmarsh in the command bar below.")
                font.pixelSize: 14
                color: QuillmarshPalette.inkSecondary
            }
        }

        Item {
            width: parent.width
            height: tiles.height

            Grid {
                id: tiles
                objectName: "quickActions"

                readonly property real rowWidth: {
                    let total = 0
                    for (let i = 0; i < tileRepeater.count; ++i) {
                        const tile = tileRepeater.itemAt(i)
                        if (tile)
                            total += tile.implicitWidth
                    }
                    return total + 76 * Math.max(0, tileRepeater.count - 1)
                }

                anchors.horizontalCenter: parent.horizontalCenter
                columns: screen.cardsInRow ? 3 : 1
                columnSpacing: 76
                rowSpacing: 16
                horizontalItemAlignment: Grid.AlignHCenter
                verticalItemAlignment: Grid.AlignVCenter

                Repeater {
                    id: tileRepeater
                    model: [
                        { section: "transcribe", symbol: "waveform", tint: QuillmarshPalette.violet,
                          title: qsTr("Transcribe"), subtitle: qsTr("audio & video → text") },
                        { section: "translate", symbol: "character.bubble", tint: QuillmarshPalette.accent,
                          title: qsTr("Translate"), subtitle: qsTr("text or file") },
                        { section: "record", symbol: "mic.fill", tint: QuillmarshPalette.success,
                          title: qsTr("Record now"), subtitle: qsTr("Voice → text") }
                    ]
                    delegate: AssistantQuickActionTile {
                        required property var modelData
                        objectName: "quickAction." + modelData.section
                        symbol: modelData.symbol
                        tint: modelData.tint
                        title: modelData.title
                        subtitle: modelData.subtitle
                        onClicked: screen.startModel.openSection(modelData.section)
                    }
                }
            }
        }

        AssistantContinueWorkSection {
            width: parent.width
            startModel: screen.startModel
        }
    }
}
