#include "platform/movie/MovieControl.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <filesystem>
#include <string>

namespace platform {

namespace {
const QString kRootPrefix = QStringLiteral("_root.");
}

void MovieBridge::fscommand(const QString& command, const QString& args)
{
    emit this->command(command, args);
}

MovieControl::MovieControl(QWidget* parent)
    : QQuickWidget(parent)
    , root_(new QQmlPropertyMap(this))
    , bridge_(new MovieBridge(this))
{
    setObjectName(QStringLiteral("Flash"));
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setClearColor(Qt::black);
    rootContext()->setContextProperty(QStringLiteral("_root"), root_);
    rootContext()->setContextProperty(QStringLiteral("movie"), bridge_);
    connect(bridge_, &MovieBridge::command, this, &MovieControl::FSCommand);
}

MovieControl::~MovieControl() = default;

void MovieControl::LoadMovie(int layer, const QString& path)
{
    if (layer != 0)
        return;
    setSource(QUrl::fromLocalFile(path));
}

void MovieControl::SetVariable(const QString& name, const QString& value)
{
    const QString key = name.startsWith(kRootPrefix) ? name.mid(kRootPrefix.size()) : name;
    root_->insert(key, value);
    emit variableSet(name, value);
}

void MovieControl::sendCommand(const QString& command)
{
    emit FSCommand(command, QString());
}

QList<QQuickItem*> MovieControl::tabChain() const
{
    QList<QQuickItem*> chain;
    QQuickItem* root = rootObject();
    if (!root)
        return chain;
    // The document's focus chain wraps around: follow it from the root until it comes back.
    for (QQuickItem* item = root->nextItemInFocusChain(true); item && item != root && !chain.contains(item);
         item = item->nextItemInFocusChain(true)) {
        if (!item->activeFocusOnTab())
            break;
        chain.append(item);
    }
    return chain;
}

QQuickItem* MovieControl::focusedFaceControl() const
{
    QQuickItem* item = quickWindow() ? quickWindow()->activeFocusItem() : nullptr;
    return item && item->activeFocusOnTab() ? item : nullptr;
}

bool MovieControl::focusFaceControl(bool first)
{
    const QList<QQuickItem*> chain = tabChain();
    if (chain.isEmpty())
        return false;
    if (!hasFocus())
        setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    (first ? chain.first() : chain.last())->forceActiveFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool MovieControl::focusNextPrevChild(bool next)
{
    const QList<QQuickItem*> chain = tabChain();
    QQuickItem* current = focusedFaceControl();
    if (!current || !chain.contains(current)) {
        // Nothing of the document has the focus yet: its first (or last) control takes it.
        return focusFaceControl(next) || QWidget::focusNextPrevChild(next);
    }
    if (current == (next ? chain.last() : chain.first())) {
        // The end of the document's chain: on to the window's next widget (the parent decides).
        return QWidget::focusNextPrevChild(next);
    }
    return QQuickWidget::focusNextPrevChild(next);
}

namespace {

// True when the machine has a device node a graphics driver draws through (a DRM card or render
// node, or NVIDIA's own devices). Without one, OpenGL can only be a software rasteriser, and asking
// for a context would load it anyway: Mesa with LLVM, some 55 MB that stay resident for the run.
bool graphicsDevicePresent()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0)
            return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error) || std::filesystem::exists("/dev/nvidia0", error);
}

// True when an OpenGL context can be made current here and draws with a graphics card: Mesa's
// software rasterisers (llvmpipe, softpipe, swrast) cost more processor time for the face than Qt's
// own software renderer.
bool hardwareOpenGL()
{
    if (!graphicsDevicePresent())
        return false;
    QOpenGLContext context;
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
    context.doneCurrent();
    return !name.isEmpty() && !name.contains("llvmpipe") && !name.contains("softpipe") && !name.contains("swrast");
}

} // namespace

void prepareMovieRendering()
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        return; // chosen by whoever runs the program
    if (!hardwareOpenGL())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace platform
