#include "platform/movie/MovieControl.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickWindow>
#include <QUrl>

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

void prepareMovieRendering()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace platform
