#pragma once

// What the macro window's tests read and do beside the rig.
#include "EditorRig.h"
#include "common/SkinClick.h"

#include <gtest/gtest.h>

#include <vector>

namespace j460::test {

using Words = std::vector<std::uint16_t>;

inline Words BlockWords(const ActionBlock& block)
{
    Words words;
    for (int i = 0; i < block.EventCount(); ++i)
        words.push_back(block.Event(i).Value());
    return words;
}

inline void Click(TSkin* skin, const char* name)
{
    ASSERT_TRUE(skin);
    ASSERT_TRUE(ClickSkinControl(*skin, QLatin1String(name))) << name;
}

} // namespace j460::test
