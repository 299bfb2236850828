pragma Singleton
import QtQuick

// State shared by the face's parts: the control under the mouse, whose caption is shown, and every
// control of the face (the tip keeps clear of them all).
QtObject {
    property Item hoveredControl: null
    property var controls: []
}
