// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Transcribe

// The card of a video being saved from a link.
DownloadStatusCard {
    id: card

    required property VideoDownloadCardModel viewModel

    visible: viewModel.shown
    tone: viewModel.tone
    symbol: viewModel.symbol
    header: viewModel.header
    status: viewModel.statusText
    statusIsDanger: viewModel.failed
    cancelShown: viewModel.cancelShown
    cancelTitle: qsTr("Cancel")
    onCancelClicked: viewModel.cancel()
}
