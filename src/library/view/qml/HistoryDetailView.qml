// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Library
import Quillmarsh.Ui

// One Library transcript beside the list: its header and action bar, the
// player, the find bar and the transcript.
Item {
    id: detail

    required property HistoryDetailViewModel viewModel

    Text {
        anchors.centerIn: parent
        text: detail.viewModel.title
        color: QuillmarshPalette.ink
    }
}
