// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A control with its help text, shown while the pointer rests on it, also
// while the control is disabled (a disabled control gets no hover of its own,
// and its help text often says why it is off). The control is the content.
Item {
    id: tip

    property string text
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
        objectName: "helpHover"
    }
    QuillmarshToolTip {
        objectName: "helpTip"
        delay: 600
        text: tip.text
        visible: hover.hovered && tip.text !== ""
    }
}
