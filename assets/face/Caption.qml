import QtQuick

// The tip that names the control under the mouse. It appears after a short rest of the mouse,
// above controls in the lower half of the face and below the others, and always inside the face.
Item {
    id: tip

    property Item target: FaceState.hoveredControl
    readonly property string text: target ? target.caption : ""
    property bool shown: false

    width: label.implicitWidth + 20
    height: label.implicitHeight + 10
    visible: opacity > 0
    opacity: shown && text !== "" ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: Theme.quick } }

    function place() {
        if (!target || !parent)
            return;
        var p = target.mapToItem(parent, 0, 0);
        var below = p.y + target.height / 2 < parent.height / 2;
        x = Math.max(6, Math.min(parent.width - width - 6, p.x + (target.width - width) / 2));
        y = below ? p.y + target.height + 8 : p.y - height - 8;
    }

    onTargetChanged: {
        shown = false;
        if (target) {
            place();
            restTimer.restart();
        } else {
            restTimer.stop();
        }
    }
    onWidthChanged: place()

    Timer {
        id: restTimer
        interval: 550
        onTriggered: {
            tip.place();
            tip.shown = true;
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "#0b0e13"
        border.width: 1
        border.color: Theme.accentDeep
        opacity: 0.96
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: tip.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall + 1
        color: Theme.text
    }
}
