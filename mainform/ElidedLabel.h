#pragma once
// A one-line label that ends a text too long for it with an ellipsis instead
// of growing, and shows its text exactly as given (no markup, no mnemonics).

#include <QLabel>

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
