#pragma once
// The skinned label: a label whose text is set through its caption.

#include <QLabel>

class SCLabel : public QLabel {
    Q_OBJECT
public:
    explicit SCLabel(QWidget* parent = nullptr)
        : QLabel(parent)
    {
    }
    SCLabel(const QString& caption, QWidget* parent)
        : QLabel(caption, parent)
    {
    }

    // A label with `caption` at `geometry` on `parent` (which owns it), named `name` when given.
    static SCLabel* place(QWidget* parent, const QString& caption, const QRect& geometry, const char* name = nullptr)
    {
        auto* label = new SCLabel(caption, parent);
        if (name)
            label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(geometry);
        return label;
    }

    QString Caption() const { return text(); }
    // An unchanged caption is not set again, so the label is not repainted.
    void setCaption(const QString& caption)
    {
        if (caption != text())
            setText(caption);
    }
};
