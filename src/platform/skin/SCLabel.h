#pragma once
// The skinned label: a label whose text is set through its caption.

#include <QLabel>

class SCLabel : public QLabel {
    Q_OBJECT
public:
    explicit SCLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    SCLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

    QString Caption() const { return text(); }
    // An unchanged caption is not set again, so the label is not repainted.
    void setCaption(const QString& caption)
    {
        if (caption != text())
            setText(caption);
    }
};
