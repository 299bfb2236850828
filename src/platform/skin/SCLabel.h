#pragma once
// The skinned label: a label whose text is set through its caption.

#include <QLabel>

class SCLabel : public QLabel {
    Q_OBJECT
public:
    explicit SCLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    SCLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
};
