import QtQuick
import QtQuick.Window

Window {
    width: windowDefaults.width
    height: windowDefaults.height
    minimumWidth: windowDefaults.minimumWidth
    minimumHeight: windowDefaults.minimumHeight
    visible: true
    title: "Quillmarsh"
}
