import QtQuick

// The backdrop of the panel area: a softly lit stage with the turning disc. The program lays its
// panels over it, so it holds no controls; the header line stays visible above the track panel.
Rectangle {
    id: stage

    property string heading: ""
    property bool discOnShow: true
    // The disc turns while the user is about; it rests when nobody has touched the face for a
    // while, so the face costs nothing when the program sits idle.
    property bool userActive: true

    radius: 12
    border.width: 1
    border.color: Theme.borderSoft
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#161b23" }
        GradientStop { position: 1.0; color: "#12161c" }
    }

    // A faint pool of light under the disc.
    Canvas {
        id: glow
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            var cx = disc.x + disc.width / 2;
            var cy = disc.y + disc.height / 2;
            var g = ctx.createRadialGradient(cx, cy, disc.radius * 0.8, cx, cy, disc.radius * 1.9);
            g.addColorStop(0, "rgba(60,199,180,0.10)");
            g.addColorStop(1, "rgba(60,199,180,0.00)");
            ctx.fillStyle = g;
            ctx.beginPath();
            ctx.roundedRect(1, 1, width - 2, height - 2, stage.radius, stage.radius);
            ctx.fill();
        }
    }

    Text {
        id: header
        x: 20
        y: 16
        width: parent.width - 40
        text: stage.heading
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
        font.letterSpacing: 1.5
        font.capitalization: Font.AllUppercase
        color: Theme.textMuted
    }

    Rectangle {
        x: 20
        y: header.y + header.height + 8
        width: parent.width - 40
        height: 1
        color: Theme.borderSoft
    }

    Disc {
        id: disc
        width: 250
        height: 250
        anchors.horizontalCenter: parent.horizontalCenter
        y: 80
        spinning: stage.discOnShow && stage.userActive
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: disc.bottom
        anchors.topMargin: 10
        text: qsTr("Tamberlyn \u00b7 audio CD player & ripper")
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall + 1
        color: Theme.textMuted
        visible: stage.discOnShow
    }
}
