/*
 * Defines the lcSkin logging category that the header declares; messages of warning severity and
 * above are enabled by default.
 */
#include "skin/SkinLog.h"

namespace j460 {

Q_LOGGING_CATEGORY(lcSkin, "j460.skin", QtWarningMsg)

} // namespace j460
