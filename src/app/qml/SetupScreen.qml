import QtQuick
import Quillmarsh.AppShell

// The first-run setup: the onboarding flow over the application background.
Item {
    id: screen

    property var theme
    property var t
    // The onboarding flow opens here: 0, or 2 once onboarding was done.
    property int initialStep: 0

    Accessible.role: Accessible.Pane
    Accessible.name: t("Quillmarsh setup")

    WindowChromeKiller {
        registersMainWindow: true
    }

    AppBackground {
        anchors.fill: parent
        theme: screen.theme
    }

    Item {
        anchors.fill: parent
        anchors.margins: 24

        Text {
            anchors.centerIn: parent
            text: screen.t("Quillmarsh setup")
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: screen.theme.primaryText
        }
    }
}
