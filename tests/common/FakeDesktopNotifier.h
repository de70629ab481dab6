#pragma once

// Desktop notifications as the test reads them: each title and message shown.
#include "platform/DesktopNotifier.h"

#include <QStringList>

namespace j460::test {

class FakeDesktopNotifier final : public platform::DesktopNotifier
{
public:
    bool Notify(const QString& title, const QString& message) override
    {
        shown << title + u'|' + message;
        return true;
    }

    QStringList shown; // "title|message"
};

} // namespace j460::test
