// The watchers of one session share what they counted: a window both see
// switches a profile once.
#include "platform/WindowWatcher.h"

#include <gtest/gtest.h>

namespace {

using j460::platform::CountedProcesses;
using j460::platform::WindowWatcher;

class FakeWatcher final : public WindowWatcher
{
public:
    void SetWatching(bool) override {}
    void Show(qint64 pid, const QString& program) { ReportNewWindow(pid, {program}); }
};

TEST(WindowWatcher, AProcessWhoseWindowSwitchedIsNotReportedAgainByEitherWatcher)
{
    const QString game = QStringLiteral("/usr/games/racer");
    const QString editor = QStringLiteral("/usr/bin/editor");
    QStringList reported;
    FakeWatcher x11;
    FakeWatcher wayland;
    const auto counted = std::make_shared<CountedProcesses>();
    for (FakeWatcher* watcher : {&x11, &wayland}) {
        watcher->CountProcessesIn(counted);
        watcher->OnNewWindow([&reported](const QStringList& paths) { reported << paths; },
                             [&game](const QStringList& paths) { return paths.contains(game); });
    }
    x11.Show(10, game);
    wayland.Show(10, game);
    x11.Show(10, game);
    wayland.Show(11, editor); // unbound: never counted, so every window of it is told
    x11.Show(11, editor);
    wayland.Show(12, game); // another run of the game
    EXPECT_EQ(reported, (QStringList{game, editor, editor, game}));
}

} // namespace
