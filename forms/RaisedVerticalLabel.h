#pragma once
// A caption written upwards (turned a quarter left) in raised letters: a light
// copy of the text a pixel up and left of the dark one.

#include <QWidget>

class RaisedVerticalLabel : public QWidget {
public:
    RaisedVerticalLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
