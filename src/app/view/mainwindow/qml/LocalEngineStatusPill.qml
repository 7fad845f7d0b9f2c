// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.MainWindow
import Quillmarsh.Services
import Quillmarsh.Ui

// The local-engine pill: a lamp dot that blinks while the engines prepare,
// "Local engine · <state>", the model or quality in use and a chevron, on an
// interactive glass capsule tinted red when something needs attention.
// Pressing it opens Models & Quality; its chevron opens a menu of the places
// that tell more (Models & Quality, Activity). Assistive technology reads it
// as one button with the model's label and hint, and the chevron as a menu
// button of its own.
HelpTip {
    id: pill

    required property LocalEngineStatusModel model
    readonly property color lampColor: QuillmarshPalette.toneColors[pill.model.tone]

    text: pill.model.tooltip

    T.Button {
        id: button
        objectName: "engineStatusPill"
        hoverEnabled: true
        leftPadding: 14
        rightPadding: 14
        topPadding: 9
        bottomPadding: 9
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.role: Accessible.Button
        Accessible.name: pill.model.accessibleName
        Accessible.description: pill.model.accessibleHint
        onClicked: pill.model.openModelsAndQuality()

        QuillmarshFocusRing {
            cornerRadius: button.height / 2
            shown: button.visualFocus
        }

        background: QuillmarshFunctionalGlassModifier {
            cornerRadius: height / 2
            interactive: true
            active: button.hovered || button.down
            tint: pill.model.failed ? Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.1)
                                    : "transparent"
        }
        contentItem: RowLayout {
            spacing: 10

            Item {
                objectName: "lampDot"
                implicitWidth: 8
                implicitHeight: 8
                Layout.alignment: Qt.AlignVCenter

                // The lamp's soft shadow in its own colour.
                Rectangle {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    radius: 8
                    color: pill.lampColor
                    opacity: 0.2
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: pill.lampColor
                }
                BlinkModifier {
                    objectName: "lampBlink"
                    active: pill.model.preparing
                }
            }
            Text {
                objectName: "stateText"
                text: pill.model.stateText
                // The design's 11.5 points; a pixel size is whole.
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                maximumLineCount: 1
                Accessible.ignored: true
            }
            Rectangle {
                implicitWidth: 1
                implicitHeight: 18
                color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.1)
            }
            Text {
                objectName: "modelText"
                text: pill.model.modelText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: QuillmarshPalette.inkSecondary
                maximumLineCount: 1
                Accessible.ignored: true
            }
            T.Button {
                id: chevron
                objectName: "engineStatusMenuButton"
                Layout.alignment: Qt.AlignVCenter
                // Room to press beside the pill's edge.
                implicitWidth: 18
                implicitHeight: 18
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: qsTr("More about the local engine")
                onClicked: engineMenu.open()

                QuillmarshFocusRing {
                    cornerRadius: chevron.height / 2
                    shown: chevron.visualFocus
                }
                contentItem: SymbolImage {
                    systemName: "chevron.down"
                    size: 8
                    font.bold: true
                    color: chevron.hovered ? QuillmarshPalette.inkSecondary : QuillmarshPalette.inkTertiary
                }
                background: Item {}

                QuillmarshMenu {
                    id: engineMenu
                    objectName: "engineStatusMenu"
                    y: chevron.height + 8
                    QuillmarshMenuItem {
                        objectName: "engineMenuModels"
                        text: qsTr("Open Models & Quality")
                        icon.name: "cpu"
                        onTriggered: pill.model.openModelsAndQuality()
                    }
                    QuillmarshMenuItem {
                        objectName: "engineMenuActivity"
                        text: qsTr("Open Activity")
                        icon.name: "list.bullet.rectangle"
                        onTriggered: pill.model.openActivity()
                    }
                }
            }
        }
    }
}
