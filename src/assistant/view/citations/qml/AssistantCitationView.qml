// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Assistant

// The citation strip under an answer: a "Sources" heading and one chip per
// citation. A chip opens the citation's inspector in a popover over the strip;
// clicking outside it or Escape closes it. Without citations the strip takes
// no space at all.
Item {
    id: strip

    required property AssistantCitationStripModel stripModel

    visible: stripModel.hasCitations
    implicitWidth: visible ? column.implicitWidth : 0
    implicitHeight: visible ? column.implicitHeight : 0

    Column {
        id: column
        width: strip.width
        spacing: 7

        Row {
            objectName: "sourcesHeading"
            spacing: 5
            Accessible.role: Accessible.Heading
            Accessible.name: headingText.text
            SymbolImage {
                systemName: "quote.bubble"
                size: 10
                color: QuillmarshPalette.inkTertiary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: headingText
                text: qsTr("Sources")
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: QuillmarshPalette.inkTertiary
            }
        }

        Flickable {
            id: chips
            objectName: "chipScroller"
            width: strip.width
            height: chipRow.implicitHeight + 2
            contentWidth: chipRow.implicitWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: chipRow
                y: 1
                spacing: 7
                Repeater {
                    model: strip.stripModel
                    delegate: AssistantCitationChip {
                        required property int index
                        objectName: "citationChip"
                        onClicked: strip.stripModel.select(index)
                        // Tab keeps the chip in sight when the row is wider than the strip.
                        onActiveFocusChanged: if (activeFocus) {
                            if (x < chips.contentX)
                                chips.contentX = x;
                            else if (x + width > chips.contentX + chips.width)
                                chips.contentX = x + width - chips.width;
                        }
                    }
                }
            }
        }
    }

    QuillmarshPopup {
        id: popover
        objectName: "citationPopover"
        parent: strip
        anchors.centerIn: undefined
        modal: false
        dim: false
        // Clicking outside dismisses it; Escape closes it through the kit's keys.
        closePolicy: T.Popup.CloseOnPressOutside
        margins: 8
        x: 0
        y: -height - 8
        contentItem: AssistantCitationInspector {
            inspectorModel: strip.stripModel.inspector
        }
        onClosed: strip.stripModel.dismiss()
    }

    Connections {
        target: strip.stripModel
        function onSelectedRowChanged() {
            if (strip.stripModel.selectedRow >= 0)
                popover.open();
            else
                popover.close();
        }
    }
}
