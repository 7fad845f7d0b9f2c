// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Speech

// The bar below the section content while text is read aloud: "Reading
// aloud…", the voice in use or why a stand-in voice reads, the way to the
// voice settings and Stop. A request that could not be heard keeps the bar,
// in the danger tone, with the reason and a Dismiss button in place of Stop.
// It rises from the bottom edge and fades in.
Item {
    id: bar

    required property ReadAloudBarModel viewModel
    readonly property color lineColor: viewModel.voiceLineKind === ReadAloudBarModel.Fallback
                                       ? QuillmarshPalette.accent
                                       : viewModel.voiceLineKind === ReadAloudBarModel.Error
                                         ? QuillmarshPalette.danger : QuillmarshPalette.inkTertiary

    implicitHeight: surface.implicitHeight + 12
    implicitWidth: surface.implicitWidth + 48

    QuillmarshStatusSurfaceModifier {
        id: surface
        objectName: "readAloudBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        tone: bar.viewModel.isUnheard ? QuillmarshStatusTone.Danger : QuillmarshStatusTone.Information
        cornerRadius: 16
        leftPadding: 16
        rightPadding: 16
        topPadding: 10
        bottomPadding: 10
        opacity: 0
        transform: Translate { id: rise; y: 16 }

        Component.onCompleted: appear.start()
        ParallelAnimation {
            id: appear
            NumberAnimation {
                target: surface; property: "opacity"; to: 1
                duration: Appearance.reduceMotion ? 0 : 200
            }
            NumberAnimation {
                target: rise; property: "y"; to: 0
                duration: Appearance.reduceMotion ? 0 : 200; easing.type: Easing.OutCubic
            }
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12

            SymbolImage {
                id: speaker
                systemName: bar.viewModel.isUnheard ? "speaker.slash" : "speaker.wave.2.fill"
                size: 13
                font.weight: Font.DemiBold
                color: bar.viewModel.isUnheard ? QuillmarshPalette.danger : QuillmarshPalette.accent
                SequentialAnimation on opacity {
                    running: !Appearance.reduceMotion && !bar.viewModel.isUnheard
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.45; duration: 600; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 1; duration: 600; easing.type: Easing.InOutSine }
                }
            }

            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                Layout.minimumWidth: 10

                Text {
                    objectName: "readAloudTitle"
                    text: bar.viewModel.isUnheard ? qsTr("Read aloud could not play") : qsTr("Reading aloud…")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "voiceLine"
                    text: bar.viewModel.voiceLine
                    font.pixelSize: 10
                    color: bar.lineColor
                    wrapMode: Text.Wrap
                    maximumLineCount: bar.viewModel.voiceLineKind === ReadAloudBarModel.Hint ? 1000 : 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            LiquidGoldButtonStyle {
                objectName: "setUpVoiceButton"
                visible: bar.viewModel.needsSetup
                text: bar.viewModel.voiceButtonTitle
                icon.name: bar.viewModel.voiceButtonIcon
                font.pixelSize: 11
                Basic.ToolTip.text: bar.viewModel.voiceButtonTooltip
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.delay: 600
                onClicked: bar.viewModel.openVoiceSettings()
            }
            LiquidGhostButtonStyle {
                objectName: "voiceButton"
                visible: !bar.viewModel.needsSetup
                text: bar.viewModel.voiceButtonTitle
                icon.name: bar.viewModel.voiceButtonIcon
                font.pixelSize: 11
                Basic.ToolTip.text: bar.viewModel.voiceButtonTooltip
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.delay: 600
                onClicked: bar.viewModel.openVoiceSettings()
            }
            LiquidGhostButtonStyle {
                objectName: "stopReadingButton"
                text: bar.viewModel.isUnheard ? qsTr("Dismiss") : qsTr("Stop")
                icon.name: bar.viewModel.isUnheard ? "xmark" : "stop.fill"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                onClicked: bar.viewModel.stop()
            }
        }
    }
}
