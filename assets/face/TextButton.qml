import QtQuick

// A pill-shaped button with a glyph and a label (rip, save and reload).
FaceControl {
    id: button

    property string glyph: ""
    property string label: ""
    property bool prominent: false

    // Named by its label; the caption tells more.
    Accessible.name: label
    Accessible.description: caption

    implicitWidth: 150
    implicitHeight: 34
    focusRadius: height / 2 + 3

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        border.width: 1
        border.color: button.prominent ? Theme.accentBright
                                       : (button.hovered ? Theme.accentDeep : Theme.border)
        color: {
            if (button.prominent)
                return button.pressed ? Theme.accentDeep : (button.hovered ? Theme.accentBright : Theme.accent);
            return button.pressed ? Theme.surfacePressed : (button.hovered ? Theme.surfaceHover : Theme.surfaceRaised);
        }
        Behavior on color { ColorAnimation { duration: Theme.quick } }
    }

    Row {
        anchors.centerIn: parent
        spacing: 8
        Glyph {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.round(button.height * 0.5)
            height: width
            kind: button.glyph
            color: button.prominent ? Theme.accentInk : (button.hovered ? Theme.accentBright : Theme.text)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            font.family: Theme.fontFamily
            font.pixelSize: button.prominent ? Theme.fontLabel + 1 : Theme.fontBody
            font.bold: button.prominent
            color: button.prominent ? Theme.accentInk : Theme.text
        }
    }
}
