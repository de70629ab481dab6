#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace j460 {

// Disables every control of a window during long device work and gives each
// its own earlier state back afterwards. Calls nest: only the outermost
// disable and the enable that balances it change anything.
class UiLock
{
public:
    // Controls whose earlier state is remembered; any further ones are
    // simply set to the requested state.
    static constexpr int kRememberedControls = 8192;

    explicit UiLock(QWidget* window) : window_(window) {}

    // True when this call changed the controls (the outermost pair).
    bool Change(bool enable);
    int Depth() const { return depth_; }

private:
    void DisableControls();
    void RestoreControls();

    QWidget* window_;
    int depth_ = 0;
    std::vector<std::pair<QPointer<QWidget>, bool>> remembered_;
};

} // namespace j460
