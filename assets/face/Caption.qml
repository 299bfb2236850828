import QtQuick

// The tip that names the control under the mouse. It appears after a short rest of the mouse,
// above controls in the lower half of the face and below the others, and always inside the face.
Item {
    id: tip

    property Item target: FaceState.hoveredControl
    readonly property string text: target ? target.caption : ""
    property bool shown: false
    // While a panel lies over the stage the tip keeps out of the stage, where it would be hidden.
    property bool avoidStage: false
    readonly property rect stage: Qt.rect(175, 175, 520, 365)
    property real maxTextWidth: 360

    width: label.width + 20
    height: label.implicitHeight + 10
    visible: opacity > 0
    opacity: shown && text !== "" ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: Theme.quick } }

    function overStage(px, py) {
        return px < stage.x + stage.width && px + width > stage.x
            && py < stage.y + stage.height && py + height > stage.y;
    }

    function place() {
        if (!target || !parent)
            return;
        var p = target.mapToItem(parent, 0, 0);
        var inLeftColumn = p.x + target.width <= stage.x;
        // Tips of the left column stay in the column, wrapped to its width.
        maxTextWidth = inLeftColumn ? 140 : 360;
        var below = p.y + target.height / 2 < parent.height / 2;
        var px = inLeftColumn ? 6 : Math.max(6, Math.min(parent.width - width - 6, p.x + (target.width - width) / 2));
        var py = below ? p.y + target.height + 8 : p.y - height - 8;
        if (avoidStage && overStage(px, py)) {
            // Beside the control, at its height.
            py = Math.max(6, Math.min(parent.height - height - 6, p.y + (target.height - height) / 2));
            px = p.x + target.width + 8;
            if (px + width > parent.width - 6)
                px = p.x - width - 8;
        }
        x = px;
        y = py;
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
        width: Math.min(implicitWidth, tip.maxTextWidth)
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall + 1
        color: Theme.text
    }
}
