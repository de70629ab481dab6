/*
 * Registers one event type on first use and returns it after.
 */
#include "skin/PrivateMessageEvent.h"

namespace j460 {

QEvent::Type PrivateMessageEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace j460
