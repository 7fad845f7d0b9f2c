import QtQuick
import Quillmarsh.Ui

// The smaller ghost button; `tint` colours its label for every role but
// destructive, which draws in the danger colour.
QuillmarshButtonBase {
    look: "compactGhost"
}
