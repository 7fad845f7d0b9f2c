import QtQuick
import QtQuick.Controls
import Quillmarsh.AppShell

// Shown while the installed components are checked from local files.
Item {
    id: screen

    property var theme
    property var t

    Accessible.role: Accessible.Pane
    Accessible.name: t("Checking your installed components…")

    WindowChromeKiller {
        registersMainWindow: true
    }

    AppBackground {
        anchors.fill: parent
        theme: screen.theme
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 460
        height: column.implicitHeight + 48
        radius: 24
        color: Qt.rgba(screen.theme.accent.r, screen.theme.accent.g, screen.theme.accent.b, 0.045)

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16

            Lockup {
                theme: screen.theme
            }

            Row {
                spacing: 10
                BusyIndicator {
                    running: screen.visible
                    width: 22
                    height: 22
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: screen.t("Checking your installed components…")
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: screen.theme.primaryText
                }
            }

            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: screen.t("Your settings are preserved. This check uses local files and does not download anything.")
                font.pixelSize: 13
                color: screen.theme.secondaryText
            }
        }
    }
}
