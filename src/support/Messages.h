#pragma once

#include <cstdint>

namespace j460 {

// Private messages of the main window.
inline constexpr unsigned MSG_CLOSE_REQUEST = 0x046F;
inline constexpr unsigned MSG_SELECT_PROFILE = 0x0470;
inline constexpr unsigned MSG_SHOW_REQUEST = 0x0471;
inline constexpr unsigned MSG_KEY_ACTION = 0x0472;
inline constexpr unsigned MSG_WINDOW_MOVED = 0x04C8;

// The marker pair every cross-instance and window-moved message carries;
// receivers ignore a message without it. A close request may carry the
// delete variant instead of the marker code, asking for the settings to go.
inline constexpr std::uint16_t kMessageMarkerCode = 0x4A46;
inline constexpr std::uint16_t kMessageMarkerDeleteCode = 0x4A47;
inline constexpr std::uint32_t kMessageMarkerValue = 0x4A343630; // "J460"

struct PrivateMessage
{
    unsigned number = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

constexpr bool CarriesMarker(const PrivateMessage& message)
{
    return message.wParam == kMessageMarkerCode && static_cast<std::uint32_t>(message.lParam) == kMessageMarkerValue;
}

constexpr bool CarriesDeleteMarker(const PrivateMessage& message)
{
    return message.wParam == kMessageMarkerDeleteCode
        && static_cast<std::uint32_t>(message.lParam) == kMessageMarkerValue;
}

} // namespace j460
