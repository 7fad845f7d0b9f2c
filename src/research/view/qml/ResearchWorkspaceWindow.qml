import QtQuick
import Quillmarsh.Research
Window {
    required property ResearchWorkspaceViewModel viewModel
    required property FileResearchOpenPanel openPanel
}
