import QtQuick

// An entry of the left navigation column: glyph and label; the entry of the section on show is
// marked with an accent bar.
FaceControl {
    id: nav

    property string glyph: ""
    property string label: ""
    property bool current: false

    // Named by its label; the caption tells more.
    Accessible.name: label
    Accessible.description: caption

    implicitWidth: 150
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: nav.pressed ? Theme.surfacePressed
                           : (nav.current ? Theme.surfaceRaised : (nav.hovered ? Theme.surface : "transparent"))
        border.width: nav.current ? 1 : 0
        border.color: Theme.borderSoft
        Behavior on color { ColorAnimation { duration: Theme.quick } }
    }

    Rectangle {
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: nav.current ? parent.height - 16 : 0
        radius: 1.5
        color: Theme.accent
        Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }

    Glyph {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        kind: nav.glyph
        color: nav.current || nav.hovered ? Theme.accentBright : Theme.textDim
    }

    Text {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: nav.label
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLabel
        color: nav.current || nav.hovered ? Theme.text : Theme.textDim
    }
}
