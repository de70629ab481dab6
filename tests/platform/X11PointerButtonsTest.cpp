// The mouse buttons' swap on the X server of scripts/test: the answer is kept
// between questions, so a swap made meanwhile by another client must still be
// seen. Alone on the X server (SERIAL): it swaps the buttons for a moment.
#include "platform/PointerButtons.h"

#include "common/WaitUntil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace j460::test {
namespace {

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

bool SetMapping(Display* display, std::vector<unsigned char> map)
{
    const bool set = XSetPointerMapping(display, map.data(), static_cast<int>(map.size())) == MappingSuccess;
    XSync(display, False);
    return set;
}

TEST(X11PointerButtons, ASwapByAnotherProgramIsSeenAndSoIsItsUndoing)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    const std::unique_ptr<Display, DisplayCloser> other(XOpenDisplay(nullptr));
    ASSERT_TRUE(other);
    std::vector<unsigned char> original(32);
    original.resize(static_cast<std::size_t>(XGetPointerMapping(other.get(), original.data(), 32)));
    ASSERT_GE(original.size(), 3U);
    std::vector<unsigned char> swapped = original;
    std::swap(swapped[0], swapped[2]);

    const std::unique_ptr<platform::PointerButtons> buttons = platform::MakePointerButtons();
    const bool before = buttons->ButtonsSwapped();
    ASSERT_TRUE(SetMapping(other.get(), swapped));
    const bool seen = WaitUntil([&] { return buttons->ButtonsSwapped() != before; });
    ASSERT_TRUE(SetMapping(other.get(), original));
    EXPECT_TRUE(seen) << "the swap";
    EXPECT_TRUE(WaitUntil([&] { return buttons->ButtonsSwapped() == before; })) << "the undoing";
}

} // namespace
} // namespace j460::test
