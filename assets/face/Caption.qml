import QtQuick

// The tip that names the control under the mouse. It appears after a short rest of the mouse, next
// to the control: never over it or over any other control, always inside the face, and outside the
// stage while a panel lies there (it would be hidden under the panel). Where no spot beside the control
// is free, it shows in a free place of the same region: the gap of the left column, or the display.
Item {
    id: tip
    objectName: "caption"

    property Item target: FaceState.hoveredControl
    readonly property string text: target ? target.caption : ""
    property bool shown: false
    // While a panel lies over the stage the tip keeps out of the stage, where it would be hidden.
    property bool avoidStage: false
    readonly property rect stage: Qt.rect(175, 175, 520, 365)
    // Free places for a tip: the gap between the left column's two groups, and the display's hint line.
    readonly property rect columnGap: Qt.rect(6, 322, 152, 112)
    readonly property point displaySpot: Qt.point(196, 102)
    property real maxTextWidth: 360

    width: label.width + 20
    height: label.implicitHeight + 10
    visible: opacity > 0
    opacity: shown && text !== "" ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: Theme.quick } }

    function overlaps(a, b) {
        return a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
    }

    // True when a tip at (px, py) lies inside the face, off the stage when it must be, and clear of
    // every control (the target included) with a small margin.
    function free(px, py) {
        var r = Qt.rect(px, py, width, height);
        if (px < 4 || py < 4 || px + width > parent.width - 4 || py + height > parent.height - 4)
            return false;
        if (avoidStage && overlaps(r, stage))
            return false;
        var grown = Qt.rect(px - 2, py - 2, width + 4, height + 4);
        var controls = FaceState.controls;
        for (var i = 0; i < controls.length; ++i) {
            var c = controls[i];
            if (!c || !c.visible)
                continue;
            var q = c.mapToItem(parent, 0, 0);
            if (overlaps(grown, Qt.rect(q.x, q.y, c.width, c.height)))
                return false;
        }
        return true;
    }

    function place() {
        if (!target || !parent)
            return;
        var p = target.mapToItem(parent, 0, 0);
        var inLeftColumn = p.x + target.width <= stage.x;
        // Tips of the left column stay in the column, wrapped to its width.
        maxTextWidth = inLeftColumn ? 140 : 360;
        var centreX = inLeftColumn ? 6 : Math.max(6, Math.min(parent.width - width - 6, p.x + (target.width - width) / 2));
        var centreY = p.y + (target.height - height) / 2;
        var above = p.y - height - 8;
        var below = p.y + target.height + 8;
        var upper = p.y + target.height / 2 < parent.height / 2;
        var spots = [
            Qt.point(centreX, upper ? below : above),
            Qt.point(centreX, upper ? above : below),
            Qt.point(p.x + target.width + 8, centreY),
            Qt.point(p.x - width - 8, centreY),
        ];
        if (inLeftColumn)
            spots.push(Qt.point(columnGap.x, columnGap.y + Math.max(0, (columnGap.height - height) / 2)));
        spots.push(displaySpot);
        for (var i = 0; i < spots.length; ++i) {
            if (free(spots[i].x, spots[i].y)) {
                x = spots[i].x;
                y = spots[i].y;
                return;
            }
        }
        x = displaySpot.x;
        y = displaySpot.y;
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
