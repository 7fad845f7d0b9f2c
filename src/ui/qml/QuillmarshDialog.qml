// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Quillmarsh.Ui

// A modal question or alert with a title and a footer row of buttons, on the
// kit's scrim. It takes keyboard focus when it opens; Escape presses its
// cancel-role button (or closes it when it has none) and Return its
// default-action button, as in every popup of the kit (`QuillmarshPopupKeys`).
Basic.Dialog {
    id: dialog

    modal: true
    focus: true
    closePolicy: T.Popup.NoAutoClose

    T.Overlay.modal: QuillmarshScrim {}

    property QuillmarshPopupKeys keys: QuillmarshPopupKeys { popup: dialog }
}
