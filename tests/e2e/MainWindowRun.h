#pragma once

// The program started with its main window open and in front, its controls
// found through the skins.
#include "e2e/ProgramRun.h"
#include "e2e/ScreenTour.h"
#include "e2e/SkinnedWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace j460::test {

class MainWindowRun : public ProgramRun
{
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        skins_ = SkinMap::Load(QStringLiteral(J460_BUILD_FOLDER "skins"));
        ASSERT_TRUE(skins_) << "the skins are built";
        BeforeStart();
        Start(program_);
        tour_.emplace(*skins_);
        ASSERT_TRUE(tour_->FindMainWindow()) << "the window opens on the first connection and takes the focus";
        mainWindow_ = VisibleWindow();
        knownWindows_ = ProgramWindows();
    }

    // What the program's environment_ needs besides ProgramRun's.
    virtual void BeforeStart() {}

    SkinnedWindow Main() const { return {*skins_, SkinPart::kMain, mainWindow_}; }
    SkinnedWindow AssignmentPage() const { return {*skins_, SkinPart::kAssignment, mainWindow_}; }

    // "Apply" writes the profile to the keyboard.
    void Apply()
    {
        const qsizetype beforeApply = Trace().size();
        Main().Click("Apply");
        ASSERT_TRUE(WaitUntil([&] { return TraceSince(beforeApply, "> output 08 64 0807"); })) << "Apply writes";
    }

    // A window opened since it was last asked for, of the size when one is
    // given: the file dialog's completer list comes and goes meanwhile.
    QString NewWindow(QSize size = {})
    {
        const auto wanted = [&](const QString& id) {
            return !knownWindows_.contains(id) && (size.isEmpty() || WindowArea(id).size() == size);
        };
        QString opened;
        EXPECT_TRUE(WaitUntil([&] {
            const QStringList windows = ProgramWindows();
            const auto found = std::ranges::find_if(windows, wanted);
            opened = found == windows.end() ? QString() : *found;
            return !opened.isEmpty();
        })) << "a window opens";
        knownWindows_ << opened;
        return opened;
    }
    SkinnedWindow Opened(SkinPart part) { return {*skins_, part, NewWindow(skins_->WindowSize(part))}; }

    // Clicks a control that closes its window.
    void ClickClosing(const SkinnedWindow& window, const char* control)
    {
        window.Click(control);
        EXPECT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(window.Id()); })) << control << " closes";
        knownWindows_.removeAll(window.Id());
    }

    std::optional<SkinMap> skins_;
    std::optional<ScreenTour> tour_;
    QString mainWindow_;
    QStringList knownWindows_;
};

} // namespace j460::test
