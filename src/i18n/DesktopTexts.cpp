#include "i18n/DesktopTexts.h"

#include <array>
#include <string_view>

namespace j460 {
namespace {

constexpr int kDesktopTextCount = static_cast<int>(DesktopText::Count);
using DesktopTextList = std::array<std::string_view, kDesktopTextCount>;

// In the order of the LanguageId values.
constexpr std::array<DesktopTextList, kLanguageCount> kDesktopTexts = {{
    {"No program on this computer could open %1.", "Start with the desktop"},
    {"这台电脑上没有能打开 %1 的程序。", "登录桌面时启动"},
    {"這台電腦上沒有能開啟 %1 的程式。", "登入桌面時啟動"},
}};

} // namespace

QString DesktopTextOf(const Languages& languages, DesktopText text)
{
    const LanguageId list = languages.HasCurrentList() ? languages.CurrentList() : LanguageId::English;
    const std::string_view entry =
        kDesktopTexts[static_cast<std::size_t>(list)][static_cast<std::size_t>(text)];
    return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
}

} // namespace j460
