// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The card of a finished passage collection in the chat: "Collection ready",
// its numbers and topic, up to three example passages that open the passage,
// and the limits of the review. Topic and quotes are shown as stored, as plain
// text.
ColumnLayout {
    id: card
    objectName: "assistant.research.result"

    required property AssistantResearchResultModel resultModel

    spacing: 12

    RowLayout {
        spacing: 6
        SymbolImage {
            systemName: "checkmark.circle.fill"
            size: 14
            color: QuillmarshPalette.accent
        }
        Text {
            text: qsTr("Collection ready")
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.accent
        }
    }

    Text {
        objectName: "summary"
        Layout.fillWidth: true
        text: card.resultModel.summary
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: QuillmarshPalette.ink
    }

    Text {
        objectName: "topic"
        Layout.fillWidth: true
        text: card.resultModel.topic
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 12
        color: QuillmarshPalette.inkTertiary
    }

    ColumnLayout {
        objectName: "examples"
        visible: card.resultModel.hasPassages
        Layout.fillWidth: true
        spacing: 8

        T.AbstractButton {
            id: disclosure
            objectName: "examplesToggle"
            implicitWidth: disclosureRow.implicitWidth
            implicitHeight: disclosureRow.implicitHeight
            Accessible.name: disclosureTitle.text
            Accessible.role: Accessible.Button
            onClicked: card.resultModel.showsExamples = !card.resultModel.showsExamples
            RowLayout {
                id: disclosureRow
                spacing: 4
                SymbolImage {
                    systemName: card.resultModel.showsExamples ? "chevron.down" : "chevron.right"
                    size: 11.5
                    color: QuillmarshPalette.inkTertiary
                }
                Text {
                    id: disclosureTitle
                    text: qsTr("Passage examples")
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkTertiary
                }
            }
            QuillmarshFocusRing {
                cornerRadius: 4
                shown: disclosure.visualFocus
            }
        }

        Repeater {
            model: card.resultModel.showsExamples ? card.resultModel.examples : null
            delegate: T.AbstractButton {
                id: example
                objectName: "example"

                required property int index
                required property string quote

                Layout.fillWidth: true
                implicitHeight: exampleRow.implicitHeight + 18
                Accessible.name: example.quote
                Accessible.role: Accessible.Button
                onClicked: card.resultModel.openExample(example.index)

                background: Rectangle {
                    radius: 9
                    color: QuillmarshPalette.ink
                    opacity: 0.035
                }
                RowLayout {
                    id: exampleRow
                    anchors.fill: parent
                    anchors.margins: 9
                    spacing: 8
                    SymbolImage {
                        Layout.alignment: Qt.AlignTop
                        systemName: "quote.opening"
                        size: 11.5
                        color: QuillmarshPalette.accent
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: example.quote
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: QuillmarshPalette.inkTertiary
                    }
                    SymbolImage {
                        Layout.alignment: Qt.AlignTop
                        systemName: "arrow.up.right"
                        size: 11.5
                        color: QuillmarshPalette.inkTertiary
                    }
                }
                QuillmarshFocusRing {
                    cornerRadius: 9
                    shown: example.visualFocus
                }
            }
        }
    }

    Text {
        objectName: "emptyText"
        visible: !card.resultModel.hasPassages
        Layout.fillWidth: true
        text: card.resultModel.emptyText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: QuillmarshPalette.inkTertiary
    }

    Text {
        objectName: "savedLine"
        visible: card.resultModel.hasPassages
        Layout.fillWidth: true
        text: qsTr("All passages, source locations, context, and notes are saved in this collection.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkTertiary
    }

    Text {
        Layout.fillWidth: true
        text: qsTr("Every extracted text part was reviewed; indirect connections may still be missed. Check important quotations against the original.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
}
