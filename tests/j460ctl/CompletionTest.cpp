// What the shell is offered after the words typed so far.
#include "Completion.h"

#include <gtest/gtest.h>

namespace j460::cli {
namespace {

QStringList Words(const char* typed)
{
    // The last word is the one being completed, so a trailing blank leaves an empty one.
    return QString::fromUtf8(typed).split(u' ');
}

TEST(Completion, OffersWhatMayFollowTheWordsTyped)
{
    const struct
    {
        const char* typed;
        QStringList offered;
    } cases[] = {
        {"pro", {"profile"}},
        {"profile ", {"show", "select", "commit", "reset", "export", "import"}},
        {"profile e", {"export"}},
        {"profile select ", {"1", "2", "3", "4", "5"}},
        {"profile export 2 ", {}}, // a file: the shell offers files
        {"set ", {"effect", "brightness", "speed", "colour", "mode"}},
        {"set effect fl", {"Flow by direction"}},
        {"set colour m", {"multicolour"}},
        {"set mode ", {"1", "2", "3", "4"}},
        {"set flavour ", {}},
        {"--simulate --config-folder /tmp/x set sp", {"speed"}},
        {"--config-folder ", {}},
        {"info ", {}},
        {"--si", {"--simulate"}},
        {"set brightness --c", {"--commit", "--config-folder"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Completions(Words(c.typed)), c.offered) << c.typed;
}

TEST(Completion, OffersEveryEffectAndColourName)
{
    const QStringList effects = Completions(Words("set effect "));
    ASSERT_EQ(effects.size(), 16);
    EXPECT_EQ(effects.first(), QStringLiteral("Flow by direction"));
    EXPECT_EQ(effects.last(), QStringLiteral("White"));
    EXPECT_EQ(Completions(Words("set colour ")).size(), 9);
}

} // namespace
} // namespace j460::cli
