/*
 * Returns the desktop-only texts the program needs beyond its text table, in the table's
 * languages. A compile-time table holds one list of UTF-8 strings per language, in enum order.
 * DesktopTextOf picks the current list, or English without one, and indexes it by the DesktopText
 * value.
 */
#include "i18n/DesktopTexts.h"

#include <array>
#include <string_view>

namespace j460 {
namespace {

// Count, as the last enumerator, gives the number of entries each list must hold; a list with too
// few would yield empty texts rather than fail to compile.
constexpr int kDesktopTextCount = static_cast<int>(DesktopText::Count);
using DesktopTextList = std::array<std::string_view, kDesktopTextCount>;

// In the order of the LanguageId values.
// clang-format off
constexpr std::array<DesktopTextList, kLanguageCount> kDesktopTexts = {{
    {"No program on this computer could open %1.", "Start with the desktop", "Close", "Minimise", "Help",
     "Previous device", "Next device", "Browse", "Add to user colours", "Delay on or off", "Keyboard", "Mouse",
     "Mouse pad", "Headset", "Speaker", "Chassis", "Fan", "Hub",
     "This keyboard does not support this setting.",
     "Keyboard unplugged: changes are written to it when it comes back.", "Sec.", "T/S.", "Macro: %1", "Launch: %1",
     "Text: %1", "Rapid fire: %1, %2 per second", "Rapid fire: %1, %2 per second, %3 times",
     "All nine user colours are taken: pick one and press + to replace it, or Ctrl+click one."},
    {"这台电脑上没有能打开 %1 的程序。", "登录桌面时启动", "关闭", "最小化", "帮助", "上一个设备", "下一个设备", "浏览",
     "添加到自定义颜色", "延时开关", "键盘", "鼠标", "鼠标垫", "耳机", "音箱", "机箱", "风扇", "集线器",
     "此键盘不支持此设置。", "键盘已拔出：更改将在重新连接后写入键盘。",
     "秒", "次/秒", "宏：%1", "启动：%1", "文字：%1", "连发：%1，每秒 %2 次", "连发：%1，每秒 %2 次，共 %3 次",
     "九个用户颜色已满：选中一个后按 + 替换，或按住 Ctrl 单击一个。"},
    {"這台電腦上沒有能開啟 %1 的程式。", "登入桌面時啟動", "關閉", "視窗最小化", "說明", "上一個裝置", "下一個裝置", "瀏覽",
     "加入自訂顏色", "延遲開關", "鍵盤", "滑鼠", "滑鼠墊", "耳機", "喇叭", "機殼", "風扇", "集線器",
     "此鍵盤不支援此設定。", "鍵盤已拔除：變更將在重新連接後寫入鍵盤。",
     "秒", "次/秒", "巨集：%1", "啟動：%1", "文字：%1", "連發：%1，每秒 %2 次", "連發：%1，每秒 %2 次，共 %3 次",
     "九個使用者顏色已滿：選取一個後按 + 取代，或按住 Ctrl 點選一個。"},
}};
// clang-format on

} // namespace

QString DesktopTextOf(const Languages& languages, DesktopText text)
{
    // Without a current list, the English list is used.
    const LanguageId list = languages.HasCurrentList() ? languages.CurrentList() : LanguageId::English;
    const std::string_view entry = kDesktopTexts[static_cast<std::size_t>(list)][static_cast<std::size_t>(text)];
    // The length is passed explicitly because a string_view need not end in a null.
    return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
}

} // namespace j460
