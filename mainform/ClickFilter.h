#pragma once
// Runs an action on a left click of a control that has no click of its own
// (the status bar's labels). The filter lives as long as the control.

#include <QEvent>
#include <QMouseEvent>
#include <QObject>

#include <functional>

class ClickFilter : public QObject {
public:
    ClickFilter(QObject* control, std::function<void()> click) : QObject(control), click_(std::move(click))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        click_();
        return true;
    }

private:
    std::function<void()> click_;
};
