import QtQuick

// The disc on the stage: painted once, then turned slowly while `spinning`. The turn is stepped by
// a 15 Hz timer so that the software renderer only redraws the disc fifteen times a second.
Item {
    id: disc

    property bool spinning: true
    readonly property real radius: Math.min(width, height) / 2

    Canvas {
        id: platter
        anchors.fill: parent
        antialiasing: true
        smooth: true

        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            var c = width / 2;
            var r = c - 1;

            function ring(radius, style, lineWidth) {
                ctx.beginPath();
                ctx.arc(c, c, radius, 0, 2 * Math.PI, false);
                ctx.lineWidth = lineWidth;
                ctx.strokeStyle = style;
                ctx.stroke();
            }
            function dot(radius, style) {
                ctx.beginPath();
                ctx.arc(c, c, radius, 0, 2 * Math.PI, false);
                ctx.fillStyle = style;
                ctx.fill();
            }

            var base = ctx.createRadialGradient(c, c, r * 0.3, c, c, r);
            base.addColorStop(0, "#343c49");
            base.addColorStop(1, "#20262f");
            dot(r, base);

            // Coloured sheen of the data side; it turns with the disc.
            var sheen = ctx.createConicalGradient(c, c, 0);
            sheen.addColorStop(0.00, "rgba(60,199,180,0.34)");
            sheen.addColorStop(0.10, "rgba(110,130,240,0.14)");
            sheen.addColorStop(0.22, "rgba(255,255,255,0.00)");
            sheen.addColorStop(0.36, "rgba(240,185,90,0.24)");
            sheen.addColorStop(0.50, "rgba(60,199,180,0.02)");
            sheen.addColorStop(0.62, "rgba(60,199,180,0.30)");
            sheen.addColorStop(0.74, "rgba(230,110,190,0.12)");
            sheen.addColorStop(0.86, "rgba(240,185,90,0.22)");
            sheen.addColorStop(1.00, "rgba(60,199,180,0.34)");
            dot(r, sheen);

            for (var g = r * 0.40; g < r * 0.97; g += 5)
                ring(g, "rgba(255,255,255,0.035)", 1);
            ring(r - 0.5, "rgba(255,255,255,0.22)", 1);
            ring(r * 0.985, "rgba(0,0,0,0.25)", 2);

            // Clear hub, clamping ring and the centre hole.
            dot(r * 0.36, "#161a21");
            ring(r * 0.36, "rgba(255,255,255,0.10)", 1);
            dot(r * 0.25, "#262d38");
            ring(r * 0.25, "rgba(255,255,255,0.12)", 1);

            // An accent mark on the hub so that the turn can be seen.
            ctx.beginPath();
            ctx.arc(c, c, r * 0.305, -0.5, 0.9, false);
            ctx.lineWidth = 3;
            ctx.lineCap = "round";
            ctx.strokeStyle = "#3cc7b4";
            ctx.stroke();

            ctx.globalCompositeOperation = "destination-out";
            dot(r * 0.085, "#000000");
            ctx.globalCompositeOperation = "source-over";
            ring(r * 0.085, "rgba(255,255,255,0.18)", 1);
        }
    }

    // Fixed reflections of the light above the disc: they stay put while the disc turns.
    Canvas {
        anchors.fill: parent
        antialiasing: true
        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            var c = width / 2;
            var r = c - 2;
            var glare = ctx.createConicalGradient(c, c, Math.PI / 4);
            glare.addColorStop(0.00, "rgba(255,255,255,0.16)");
            glare.addColorStop(0.07, "rgba(255,255,255,0.00)");
            glare.addColorStop(0.43, "rgba(255,255,255,0.00)");
            glare.addColorStop(0.50, "rgba(255,255,255,0.12)");
            glare.addColorStop(0.57, "rgba(255,255,255,0.00)");
            glare.addColorStop(0.93, "rgba(255,255,255,0.00)");
            glare.addColorStop(1.00, "rgba(255,255,255,0.16)");
            ctx.beginPath();
            ctx.arc(c, c, r, 0, 2 * Math.PI, false);
            ctx.arc(c, c, r * 0.37, 0, 2 * Math.PI, true);
            ctx.fillStyle = glare;
            ctx.fill();
        }
    }

    Timer {
        interval: 66
        repeat: true
        running: disc.spinning && disc.visible
        onTriggered: platter.rotation = (platter.rotation + 0.66) % 360
    }
}
