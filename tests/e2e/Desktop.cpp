/*
 * Drives one X display by running a command-line tool for each action or question and turning its
 * output into Qt types. The environment set up in the constructor is passed to every run, which is
 * what ties the tools to that display. Windows are known by the id text that xdotool prints:
 * windows() finds the ids, and the other methods hand them back as arguments. Nothing is cached,
 * so each query shows the display as it is at that moment.
 */
#include "Desktop.h"

#include "Tools.h"

namespace e2e {

Desktop::Desktop(const QString& display)
    : environment_(QProcessEnvironment::systemEnvironment())
{
    environment_.insert(QStringLiteral("DISPLAY"), display);
    // An inherited XAUTHORITY names the authority file of the session the tests were started from;
    // without it X clients fall back to their default file.
    environment_.remove(QStringLiteral("XAUTHORITY"));
}

bool Desktop::xdotool(const QStringList& arguments) const
{
    const ToolResult result = runTool(QStringLiteral("xdotool"), arguments, environment_);
    return result.finished && result.exitCode == 0;
}

QStringList Desktop::windows(const QString& title) const
{
    const ToolResult result = runTool(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}, environment_);
    if (!result.finished)
        return {};
    // The exit code is not looked at: a search without a match prints no ids and so gives an empty
    // list.
    return QString::fromLatin1(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Desktop::waitForWindow(const QString& title, int timeoutMs) const
{
    QString found;
    waitUntil(
        [&] {
            const QStringList ids = windows(title);
            // Set anew on each poll, so after a time-out it is empty and the result of waitUntil
            // is not needed.
            found = ids.isEmpty() ? QString() : ids.first();
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

bool Desktop::waitForNoWindow(const QString& title, int timeoutMs) const
{
    return waitUntil([&] { return windows(title).isEmpty(); }, timeoutMs);
}

bool Desktop::activate(const QString& window) const
{
    // With --sync xdotool returns only once the window is active, so keys sent next reach it.
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
}

bool Desktop::minimise(const QString& window) const
{
    return xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
}

QString Desktop::activeWindow() const
{
    const ToolResult result = runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, environment_);
    if (!result.finished || result.exitCode != 0)
        return {};
    // Dropping the line end lets the id be compared with those from windows().
    return QString::fromLatin1(result.out).trimmed();
}

QRect Desktop::geometry(const QString& window) const
{
    const ToolResult result =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window},
                environment_);
    if (!result.finished || result.exitCode != 0)
        return {};
    int x = 0, y = 0, width = 0, height = 0;
    // The output has one NAME=value pair a line: "WIDTH=640" sets width to 640. Names not tested
    // for below are passed over, and the empty piece after the last line end has no '=' and is
    // skipped.
    for (const QByteArray& line : result.out.split('\n')) {
        const QList<QByteArray> parts = line.split('=');
        if (parts.size() != 2)
            continue;
        const int value = parts[1].trimmed().toInt();
        if (parts[0] == "X")
            x = value;
        else if (parts[0] == "Y")
            y = value;
        else if (parts[0] == "WIDTH")
            width = value;
        else if (parts[0] == "HEIGHT")
            height = value;
    }
    return {x, y, width, height};
}

bool Desktop::click(const QString& window, int x, int y) const
{
    // Move and click go in one xdotool run, which carries them out in order; the last "1" is the
    // left button.
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

bool Desktop::doubleClick(const QString& window, int x, int y) const
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                    QStringLiteral("1")});
}

bool Desktop::focus(const QString& window) const
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

bool Desktop::key(const QStringList& keys) const
{
    // Keys are sent in list order with a 60 ms delay between keystrokes.
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

QImage Desktop::screenshot() const
{
    // "png:-" makes import write the picture to its standard output; if the run fails, the image
    // stays null.
    const ToolResult result =
        runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")},
                environment_);
    QImage image;
    if (result.finished && result.exitCode == 0)
        image.loadFromData(result.out, "PNG");
    return image;
}

QStringList Desktop::windowTitles() const
{
    QStringList titles;
    // "." matches any title of at least one character, so windows without a title are not listed.
    for (const QString& window : windows(QStringLiteral("."))) {
        const ToolResult name =
            runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}, environment_);
        titles << QLatin1Char('"') + QString::fromLocal8Bit(name.out.trimmed()) + QLatin1Char('"');
    }
    return titles;
}

} // namespace e2e
