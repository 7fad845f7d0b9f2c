// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The drop-zone card: the whole card opens the window's open panel for files
// and folders. Files dropped on it (as anywhere on the window) go to the
// window's drop target, not to this card.
Item {
    id: zone

    required property TranscribePaneModel viewModel

    implicitHeight: surface.implicitHeight

    QuillmarshContentSurfaceModifier {
        id: surface
        anchors.left: parent.left
        anchors.right: parent.right
        cornerRadius: 17
        topPadding: 30
        bottomPadding: 30

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 11

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 46
                implicitHeight: 46
                radius: 13
                color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.13)
                SymbolImage {
                    anchors.centerIn: parent
                    systemName: "square.and.arrow.up"
                    size: 20
                    font.weight: Font.Medium
                    color: QuillmarshPalette.accent
                }
            }
            Text {
                objectName: "dropZoneTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: zone.viewModel.dropZoneTitle
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                objectName: "formatsLine"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: zone.viewModel.formatsLine
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
            QuillmarshFunctionalGlassModifier {
                objectName: "openFileLabel"
                Layout.alignment: Qt.AlignHCenter
                active: hitArea.hovered || hitArea.pressed
                cornerRadius: 11
                tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.1)
                interactive: true
                leftPadding: 14
                rightPadding: 14
                topPadding: 8
                bottomPadding: 8

                RowLayout {
                    spacing: 6
                    SymbolImage {
                        systemName: "folder.badge.plus"
                        size: 12
                        color: QuillmarshPalette.ink
                    }
                    Text {
                        text: zone.viewModel.openFileTitle
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                }
            }
        }
    }

    // The dashed border: 1.25 wide, inside the card's edge, 7 on and 5 off, in
    // the accent at 0.32. It takes no pointer events.
    Canvas {
        id: dashes
        anchors.fill: surface
        readonly property real lineWidth: 1.25
        readonly property color strokeColor: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                     QuillmarshPalette.accent.b, 0.32)
        onStrokeColorChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const inset = lineWidth / 2;
            const w = width - lineWidth;
            const h = height - lineWidth;
            if (w <= 0 || h <= 0)
                return;
            const r = Math.min(17 - inset, w / 2, h / 2);
            ctx.strokeStyle = strokeColor;
            ctx.lineWidth = lineWidth;
            ctx.miterLimit = 10;
            ctx.setLineDash([7 / lineWidth, 5 / lineWidth]);
            ctx.beginPath();
            ctx.roundedRect(inset, inset, w, h, r, r);
            ctx.stroke();
        }
    }

    // The surfaces take every press made on them, so the click target lies
    // over the whole card: a press anywhere on it, the "Open file or folder"
    // label included, opens the panel.
    T.AbstractButton {
        id: hitArea
        objectName: "dropZoneButton"
        anchors.fill: surface
        hoverEnabled: true
        Accessible.name: zone.viewModel.dropZoneTitle
        onClicked: zone.viewModel.chooseFiles()

        QuillmarshFocusRing {
            cornerRadius: 17
            shown: hitArea.visualFocus
        }
    }
}
