#pragma once

#include "skin/Skin.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace j460 {

// A borderless window showing one skin; clicks and value changes go to
// standard output, one line each.
class SkinViewer
{
public:
    // Loads the INI (relative to the skin folder, or to its own folder when
    // the skin folder is empty); false when the skin does not load.
    bool Open(const QString& iniPath, const QString& skinFolder);

    // "Name=state" with state normal, hover, pressed, disabled, hidden or
    // checked; false for an unknown control or state.
    bool ApplyState(const QString& assignment);

    QWidget& Window() { return window_; }
    bool SavePng(const QString& path);

private:
    void ReportClick(const TSkinButton* control);

    QWidget window_;
    std::unique_ptr<TSkin> skin_;
};

} // namespace j460
