// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Onboarding

// The card's header: the lockup and version, then one capsule per step and
// the "STEP n OF 3" counter, over a hairline.
Item {
    id: header

    required property OnboardingModel flow

    implicitHeight: row.implicitHeight + 28

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 16

        ColumnLayout {
            spacing: 3
            Item {
                implicitWidth: 154
                implicitHeight: 38
                QuillmarshLockup {
                    accessibleName: header.flow.lockupName
                    scale: 38 / 48
                    transformOrigin: Item.TopLeft
                }
            }
            Text {
                text: header.flow.versionText
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: QuillmarshPalette.inkTertiary
                Accessible.name: text
            }
        }

        Item { Layout.fillWidth: true; Layout.minimumWidth: 16 }

        RowLayout {
            spacing: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: header.flow.counterText

            Repeater {
                model: header.flow.stepCount
                delegate: Rectangle {
                    required property int index
                    readonly property bool current: index === header.flow.step
                    implicitWidth: current ? 24 : 8
                    implicitHeight: 8
                    radius: 4
                    color: current ? QuillmarshPalette.accent : Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g, QuillmarshPalette.inkSecondary.b, 0.22)
                    Accessible.ignored: true
                    Behavior on implicitWidth {
                        enabled: !Appearance.reduceMotion
                        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                    }
                }
            }
            Text {
                Layout.leftMargin: 4
                objectName: "stepCounter"
                text: header.flow.counterText
                font.pixelSize: 10
                font.bold: true
                font.letterSpacing: 1.2
                color: QuillmarshPalette.inkSecondary
                Accessible.ignored: true
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g, QuillmarshPalette.inkSecondary.b, 0.12)
    }
}
