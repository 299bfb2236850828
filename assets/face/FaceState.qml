pragma Singleton
import QtQuick

// State shared by the face's parts: the control under the mouse, whose caption is shown.
QtObject {
    property Item hoveredControl: null
}
