#pragma once

#include "support/Messages.h"

#include <QEvent>

namespace j460 {

// A private window message delivered to a window as a Qt event (the skin
// posts MSG_WINDOW_MOVED to its owner after each drag step).
class PrivateMessageEvent : public QEvent
{
public:
    explicit PrivateMessageEvent(const PrivateMessage& message) : QEvent(EventType()), message_(message) {}

    const PrivateMessage& Message() const { return message_; }
    static QEvent::Type EventType();

private:
    PrivateMessage message_;
};

} // namespace j460
