import QtQuick

// A clickable control of the face. A click sends `command` to the program (args are always empty);
// a disabled control ignores the mouse and sends nothing. `caption` is shown as a tip on hover.
// A control that shows a panel sets `showsPanel`: the program's show commands leave the other panels
// where they are, so such a control first sends "IDC_FS_Hide" and then its own command.
Item {
    id: control

    property string command: ""
    property string caption: ""
    property bool showsPanel: false
    // Corner radius of the ring that marks keyboard focus.
    property real focusRadius: 10
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: mouse.pressed

    signal activated()

    activeFocusOnTab: true
    // Screen readers name the control by its caption (its tip) and can press it.
    Accessible.role: Accessible.Button
    Accessible.name: caption
    Accessible.focusable: true
    Accessible.onPressAction: send()
    opacity: enabled ? 1.0 : 0.38
    Behavior on opacity { NumberAnimation { duration: Theme.quick } }

    function send() {
        activated();
        if (showsPanel)
            movie.fscommand("IDC_FS_Hide", "");
        if (command !== "")
            movie.fscommand(command, "");
    }

    Keys.onSpacePressed: send()
    Keys.onReturnPressed: send()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: control.focusRadius
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
        visible: control.activeFocus
        z: -1
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: control.send()
        onContainsMouseChanged: {
            if (containsMouse)
                FaceState.hoveredControl = control;
            else if (FaceState.hoveredControl === control)
                FaceState.hoveredControl = null;
        }
    }

    Component.onCompleted: FaceState.controls.push(control)
    Component.onDestruction: {
        var index = FaceState.controls.indexOf(control);
        if (index >= 0)
            FaceState.controls.splice(index, 1);
    }

    onEnabledChanged: {
        if (!enabled && FaceState.hoveredControl === control)
            FaceState.hoveredControl = null;
    }
}
