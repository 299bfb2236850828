import QtQuick

// A small icon drawn on a 24 × 24 grid, scaled to the item's size. `kind` names the picture.
Canvas {
    id: glyph

    property string kind: ""
    property color color: Theme.text

    implicitWidth: 20
    implicitHeight: 20
    antialiasing: true

    onKindChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    function tri(ctx, x1, y1, x2, y2, x3, y3) {
        ctx.beginPath();
        ctx.moveTo(x1, y1);
        ctx.lineTo(x2, y2);
        ctx.lineTo(x3, y3);
        ctx.closePath();
        ctx.fill();
    }

    function line(ctx, x1, y1, x2, y2) {
        ctx.beginPath();
        ctx.moveTo(x1, y1);
        ctx.lineTo(x2, y2);
        ctx.stroke();
    }

    function circle(ctx, cx, cy, r, filled) {
        ctx.beginPath();
        ctx.arc(cx, cy, r, 0, 2 * Math.PI, false);
        if (filled)
            ctx.fill();
        else
            ctx.stroke();
    }

    function roundRect(ctx, x, y, w, h, r) {
        ctx.beginPath();
        ctx.roundedRect(x, y, w, h, r, r);
        ctx.fill();
    }

    function padlock(ctx, open) {
        roundRect(ctx, 5.5, 10.5, 13, 9.5, 2);
        ctx.lineWidth = 2.2;
        ctx.beginPath();
        if (open) {
            ctx.moveTo(15.5, 10.5);
            ctx.lineTo(15.5, 7);
            ctx.arc(12, 7, 3.5, 0, Math.PI, true);
            ctx.lineTo(8.5, 8);
        } else {
            ctx.moveTo(8.5, 10.5);
            ctx.lineTo(8.5, 8);
            ctx.arc(12, 8, 3.5, Math.PI, 0, false);
            ctx.lineTo(15.5, 10.5);
        }
        ctx.stroke();
    }

    onPaint: {
        var ctx = getContext("2d");
        ctx.reset();
        ctx.clearRect(0, 0, width, height);
        var s = Math.min(width, height) / 24;
        ctx.translate((width - 24 * s) / 2, (height - 24 * s) / 2);
        ctx.scale(s, s);
        ctx.fillStyle = glyph.color;
        ctx.strokeStyle = glyph.color;
        ctx.lineWidth = 2;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";

        switch (kind) {
        case "play":
            tri(ctx, 8, 5, 19, 12, 8, 19);
            break;
        case "pause":
            roundRect(ctx, 6.5, 5, 4, 14, 1);
            roundRect(ctx, 13.5, 5, 4, 14, 1);
            break;
        case "stop":
            roundRect(ctx, 6, 6, 12, 12, 2);
            break;
        case "previous":
            roundRect(ctx, 5, 6, 2.6, 12, 1);
            tri(ctx, 18.5, 6, 9, 12, 18.5, 18);
            break;
        case "next":
            tri(ctx, 5.5, 6, 15, 12, 5.5, 18);
            roundRect(ctx, 16.4, 6, 2.6, 12, 1);
            break;
        case "first":
            roundRect(ctx, 3.5, 6, 2.4, 12, 1);
            tri(ctx, 13, 6, 6.8, 12, 13, 18);
            tri(ctx, 20.5, 6, 14.3, 12, 20.5, 18);
            break;
        case "last":
            tri(ctx, 3.5, 6, 9.7, 12, 3.5, 18);
            tri(ctx, 11, 6, 17.2, 12, 11, 18);
            roundRect(ctx, 18.1, 6, 2.4, 12, 1);
            break;
        case "eject":
            tri(ctx, 12, 4.5, 19.5, 13, 4.5, 13);
            roundRect(ctx, 4.5, 15.5, 15, 3.2, 1);
            break;
        case "lock":
            padlock(ctx, false);
            break;
        case "unlock":
            padlock(ctx, true);
            break;
        case "rip":
            ctx.lineWidth = 2.4;
            line(ctx, 12, 3.5, 12, 14.5);
            ctx.beginPath();
            ctx.moveTo(7, 10);
            ctx.lineTo(12, 15);
            ctx.lineTo(17, 10);
            ctx.stroke();
            line(ctx, 5, 19.5, 19, 19.5);
            break;
        case "help":
            circle(ctx, 12, 12, 8.5, false);
            ctx.lineWidth = 2.1;
            ctx.beginPath();
            ctx.moveTo(9.3, 9.6);
            ctx.bezierCurveTo(9.3, 6.4, 14.8, 6.4, 14.8, 9.6);
            ctx.bezierCurveTo(14.8, 11.6, 12, 11.6, 12, 13.8);
            ctx.stroke();
            circle(ctx, 12, 16.9, 1.25, true);
            break;
        case "minimise":
            ctx.lineWidth = 2.2;
            line(ctx, 6, 16, 18, 16);
            break;
        case "close":
            ctx.lineWidth = 2.2;
            line(ctx, 7, 7, 17, 17);
            line(ctx, 17, 7, 7, 17);
            break;
        case "gear":
            ctx.save();
            ctx.translate(12, 12);
            for (var i = 0; i < 8; ++i) {
                roundRect(ctx, -2, -10, 4, 5, 1);
                ctx.rotate(Math.PI / 4);
            }
            ctx.restore();
            ctx.lineWidth = 3.4;
            circle(ctx, 12, 12, 5.3, false);
            break;
        case "tracks":
            for (var row = 0; row < 3; ++row) {
                var y = 6.5 + row * 5.5;
                circle(ctx, 5.5, y, 1.6, true);
                line(ctx, 9.5, y, 19.5, y);
            }
            break;
        case "drive":
            ctx.beginPath();
            ctx.roundedRect(3, 7, 18, 10.5, 2, 2);
            ctx.stroke();
            line(ctx, 6.5, 13.5, 13, 13.5);
            circle(ctx, 17, 13.5, 1.3, true);
            break;
        case "format":
            ctx.beginPath();
            ctx.ellipse(5.2, 14.2, 6.6, 5.2);
            ctx.fill();
            ctx.lineWidth = 2.2;
            line(ctx, 10.8, 16.5, 10.8, 4.5);
            ctx.beginPath();
            ctx.moveTo(10.8, 4.5);
            ctx.bezierCurveTo(14, 5.5, 18.5, 7, 17, 11.5);
            ctx.stroke();
            break;
        case "general":
            var knobs = [15, 8, 13];
            for (var k = 0; k < 3; ++k) {
                var ky = 6.5 + k * 5.5;
                line(ctx, 4.5, ky, 19.5, ky);
                circle(ctx, knobs[k], ky, 2.4, true);
            }
            break;
        case "disc":
            circle(ctx, 12, 12, 8.3, false);
            circle(ctx, 12, 12, 2.6, false);
            ctx.lineWidth = 1.4;
            ctx.beginPath();
            ctx.arc(12, 12, 5.4, -2.4, -1.2, false);
            ctx.stroke();
            break;
        case "save":
            ctx.lineWidth = 2.4;
            ctx.beginPath();
            ctx.moveTo(5.5, 12.5);
            ctx.lineTo(10, 17);
            ctx.lineTo(18.5, 7.5);
            ctx.stroke();
            break;
        case "reload":
            ctx.lineWidth = 2.2;
            ctx.beginPath();
            ctx.arc(12, 12, 7, -0.35 * Math.PI, 1.45 * Math.PI, false);
            ctx.stroke();
            tri(ctx, 13.2, 2.6, 18.8, 5.2, 14.6, 9.6);
            break;
        case "hide":
            ctx.lineWidth = 2.2;
            ctx.beginPath();
            ctx.roundedRect(4, 5, 16, 14, 2.5, 2.5);
            ctx.stroke();
            line(ctx, 9, 10, 15, 16);
            line(ctx, 15, 10, 9, 16);
            break;
        }
    }
}
