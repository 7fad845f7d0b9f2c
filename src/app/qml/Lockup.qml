import QtQuick

// The Quillmarsh lockup: the mark and the name, 190 × 48.
Item {
    id: lockup

    property var theme

    width: 190
    height: 48
    Accessible.role: Accessible.Graphic
    Accessible.name: "Quillmarsh"

    Rectangle {
        id: mark
        width: 40
        height: 40
        radius: 11
        anchors.verticalCenter: parent.verticalCenter
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#f1c76b" }
            GradientStop { position: 1.0; color: "#b9852c" }
        }
        Text {
            anchors.centerIn: parent
            text: "\ue1b8"
            font.family: "Material Icons"
            font.pixelSize: 26
            color: "#1b1407"
        }
    }

    Text {
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Quillmarsh"
        font.pixelSize: 26
        font.weight: Font.DemiBold
        color: lockup.theme.primaryText
    }
}
