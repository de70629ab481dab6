#pragma once

#include <QLoggingCategory>

namespace j460 {

// "j460.skin": why a skin, a bitmap or a control line was not taken. Off by default.
Q_DECLARE_LOGGING_CATEGORY(lcSkin)

} // namespace j460
