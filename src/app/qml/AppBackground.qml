import QtQuick

// The application background behind the start-up screens: the window colour
// under two soft glows.
Rectangle {
    id: background

    property var theme

    color: theme.windowBackground

    Rectangle {
        width: parent.width * 0.9
        height: width
        radius: width / 2
        x: -width * 0.35
        y: -height * 0.45
        opacity: 0.22
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#3b4c8c" }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    Rectangle {
        width: parent.width * 0.7
        height: width
        radius: width / 2
        x: parent.width - width * 0.55
        y: parent.height - height * 0.5
        opacity: 0.14
        gradient: Gradient {
            GradientStop { position: 0.0; color: background.theme.accent }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
}
