import QtQuick

// The theme colours of the start-up screens (dark appearance).
QtObject {
    readonly property color primaryText: "#f2f4f8"
    readonly property color secondaryText: "#a9b1c6"
    readonly property color accent: "#e2b356"
    readonly property color windowBackground: "#0b1020"
    readonly property color gold: "#d9a441"
    readonly property color goldText: "#1b1407"
}
