// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic

// The help text of the control it sits in, shown while the pointer rests on it.
Basic.ToolTip {
    delay: 600
    visible: parent && parent.hovered === true && text !== ""
}
