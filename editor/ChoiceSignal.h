// A choice among radio buttons acts when a button becomes checked, whether the user or code
// checked it; its handler gets the button, whose Tag tells the choice.
#pragma once

#include <QObject>
#include <QRadioButton>

#include <utility>

template <typename Handler>
void ConnectChoice(QRadioButton* radio, QObject* context, Handler handler)
{
    QObject::connect(radio, &QRadioButton::toggled, context, [radio, handler = std::move(handler)](bool on) {
        if (on)
            handler(radio);
    });
}
