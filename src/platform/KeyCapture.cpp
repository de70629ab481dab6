/*
 * Uses X11 raw capture on an xcb session when it opens. Otherwise it falls back to capturing the
 * program's own windows, recording and swallowing keys.
 */
#include "platform/KeyCapture.h"

#include "platform/WindowKeyCapture.h"
#include "platform/X11RawKeyCapture.h"

#include <QGuiApplication>

namespace j460::platform {

std::unique_ptr<KeyCapture> MakeKeyCapture()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto raw = OpenX11RawKeyCapture())
            return raw;
    }
    return std::make_unique<WindowKeyCapture>(WindowKeyCapture::Role::RecordAndSwallow);
}

} // namespace j460::platform
