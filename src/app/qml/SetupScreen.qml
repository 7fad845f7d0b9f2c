import QtQuick
import Quillmarsh.AppShell
import Quillmarsh.Ui

// The first-run setup: the onboarding flow over the application background.
Item {
    id: screen

    property var t
    // The onboarding flow opens here: 0, or 2 once onboarding was done.
    property int initialStep: 0

    Accessible.role: Accessible.Pane
    Accessible.name: t("Quillmarsh setup")

    WindowChromeKiller {
        registersMainWindow: true
    }

    Rectangle {
        anchors.fill: parent
        color: QuillmarshPalette.canvas
    }

    LiquidGlassAppBackground {
        anchors.fill: parent
    }

    // The onboarding flow's place, inset by 24 on every side.
    Item {
        anchors.fill: parent
        anchors.margins: 24

        Text {
            anchors.centerIn: parent
            text: screen.t("Quillmarsh setup")
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
    }
}
