import QtQuick

// A square or round button showing one glyph: the title-bar buttons, the transport and the tray
// controls. `flat` buttons show their background only under the mouse; `prominent` ones are filled
// with the accent colour; `alarm` ones turn red under the mouse (close).
FaceControl {
    id: button

    property string glyph: ""
    property bool round: true
    property bool flat: false
    property bool prominent: false
    property bool alarm: false
    property real glyphScale: 0.5

    implicitWidth: 40
    implicitHeight: 40
    focusRadius: round ? width / 2 + 3 : 10

    Rectangle {
        id: face
        anchors.fill: parent
        radius: button.round ? width / 2 : 8
        border.width: button.flat ? 0 : 1
        border.color: button.prominent ? Theme.accentBright
                                       : (button.hovered && button.enabled ? Theme.accentDeep : Theme.border)
        color: {
            if (button.alarm && button.hovered)
                return button.pressed ? Qt.darker(Theme.danger, 1.2) : Theme.danger;
            if (button.prominent)
                return button.pressed ? Theme.accentDeep : (button.hovered ? Theme.accentBright : Theme.accent);
            if (button.pressed)
                return Theme.surfacePressed;
            if (button.hovered)
                return Theme.surfaceHover;
            return button.flat ? "transparent" : Theme.surfaceRaised;
        }
        Behavior on color { ColorAnimation { duration: Theme.quick } }

        // A thin highlight along the top edge gives the raised buttons some depth.
        Rectangle {
            visible: !button.flat
            anchors.horizontalCenter: parent.horizontalCenter
            // On a round face the line sits low enough to stay inside the circle.
            y: button.round ? Math.round(parent.height * 0.1) : 1
            width: parent.width * (button.round ? 0.4 : 0.8)
            height: 1
            radius: 0.5
            color: "#ffffff"
            opacity: button.prominent ? 0.35 : 0.08
        }
    }

    Glyph {
        anchors.centerIn: parent
        width: Math.round(button.width * button.glyphScale)
        height: width
        kind: button.glyph
        color: button.prominent ? Theme.accentInk
                                : (button.alarm && button.hovered ? "#ffffff"
                                                                  : (button.hovered ? Theme.accentBright : Theme.text))
        scale: button.pressed ? 0.92 : 1.0
        Behavior on scale { NumberAnimation { duration: Theme.quick } }
    }
}
