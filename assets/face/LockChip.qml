import QtQuick

// The tray-lock status of the display. While the tray is locked it is a button that unlocks it;
// while unlocked it only reports the state.
FaceControl {
    id: chip

    property bool locked: false

    enabled: locked
    opacity: 1.0
    implicitHeight: 26
    focusRadius: height / 2 + 3
    implicitWidth: row.implicitWidth + 24

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.locked ? (chip.pressed ? "#3a2f1c" : (chip.hovered ? "#463822" : "#2f2819")) : "transparent"
        border.width: 1
        border.color: chip.locked ? Theme.warning : Theme.border
        Behavior on color { ColorAnimation { duration: Theme.quick } }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Glyph {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            kind: chip.locked ? "lock" : "unlock"
            color: chip.locked ? Theme.warning : Theme.textMuted
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.locked ? qsTr("Tray locked \u00b7 Unlock") : qsTr("Tray unlocked")
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall + 1
            color: chip.locked ? Theme.warning : Theme.textMuted
        }
    }
}
