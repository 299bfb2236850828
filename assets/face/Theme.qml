pragma Singleton
import QtQuick

// Colours and type of the face; Skin.skf uses the same palette for the panels.
QtObject {
    readonly property color windowTop: "#1a1f28"
    readonly property color windowBottom: "#0f1218"
    readonly property color surface: "#1e242e"
    readonly property color surfaceRaised: "#262d39"
    readonly property color surfaceHover: "#2e3746"
    readonly property color surfacePressed: "#19242a"
    readonly property color border: "#343d4c"
    readonly property color borderSoft: "#2a313d"
    readonly property color text: "#e8ecf2"
    readonly property color textDim: "#9aa4b5"
    readonly property color textMuted: "#6b7588"
    readonly property color accent: "#3cc7b4"
    readonly property color accentBright: "#6ee3d2"
    readonly property color accentDeep: "#1d6f66"
    readonly property color accentInk: "#0d1f1d"
    readonly property color warning: "#f0b95a"
    readonly property color danger: "#e25f57"

    readonly property string fontFamily: "DejaVu Sans"
    readonly property int fontSmall: 10
    readonly property int fontBody: 12
    readonly property int fontLabel: 13
    readonly property int fontHeading: 21
    readonly property int fontTitle: 22

    // Durations of the small hover and press transitions.
    readonly property int quick: 120
}
