import QtQuick
import QtQuick.Controls

// Over the main window while the runtime activation is degraded: the local
// services have to finish starting before the window can be used.
Item {
    id: overlay

    property var theme
    property var t

    signal continueStarting()

    Accessible.role: Accessible.Dialog
    Accessible.name: t("Quillmarsh needs to finish starting")

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.34
    }

    // The window underneath takes no clicks while this layer is up.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: function(wheel) { wheel.accepted = true }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 430
        height: column.implicitHeight + 40
        radius: 22
        color: Qt.rgba(overlay.theme.accent.r, overlay.theme.accent.g, overlay.theme.accent.b, 0.06)

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12

            Row {
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\ue863"
                    font.family: "Material Icons"
                    font.pixelSize: 22
                    color: overlay.theme.primaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: overlay.t("Quillmarsh needs to finish starting")
                    font.pixelSize: 18
                    font.bold: true
                    color: overlay.theme.primaryText
                }
            }

            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: overlay.t("Your setup is safe. Finish starting the local services before continuing.")
                font.pixelSize: 13
                color: overlay.theme.secondaryText
            }

            Button {
                id: continueButton
                text: overlay.t("Continue starting")
                focus: overlay.visible
                onClicked: overlay.continueStarting()
                Keys.onReturnPressed: overlay.continueStarting()
                Keys.onEnterPressed: overlay.continueStarting()
                contentItem: Text {
                    text: continueButton.text
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: overlay.theme.goldText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 150
                    implicitHeight: 32
                    radius: 10
                    color: continueButton.down ? Qt.darker(overlay.theme.gold, 1.15) : overlay.theme.gold
                }
            }
        }
    }

    // Return starts the services from anywhere on this layer.
    Shortcut {
        enabled: overlay.visible
        sequences: ["Return", "Enter"]
        onActivated: overlay.continueStarting()
    }
}
