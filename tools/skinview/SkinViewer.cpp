/*
 * Loads one skin into a frameless widget, drives its controls into named visual states, and saves
 * the window as a PNG. Open must succeed before ApplyState is called, because ApplyState
 * dereferences skin_ without checking it. Open registers a click callback with the skin, so every
 * click reaches ReportClick, which formats one line using ValueText.
 */
#include "SkinViewer.h"

#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>

namespace j460 {
namespace {

// Returns an empty string for kinds that carry no value, so ReportClick prints a "click" line for
// them instead of a "value" line.
QString ValueText(const TSkinButton& control)
{
    switch (control.kind) {
    case SkinKind::CheckButton: return control.checked ? QStringLiteral("checked") : QStringLiteral("unchecked");
    case SkinKind::Spin: return QString::number(control.spinValue);
    case SkinKind::TrackBar: return QString::number(control.trackPos);
    default: return {};
    }
}

} // namespace

bool SkinViewer::Open(const QString& iniPath, const QString& skinFolder)
{
    window_.setWindowFlag(Qt::FramelessWindowHint);
    SkinSource source;
    // With an empty folder the INI path is split: "/a/b/x.ini" gives folder "/a/b/" and name
    // "x.ini". Otherwise a slash is appended when missing, so "skins" becomes "skins/" and iniPath
    // stays relative to it.
    if (skinFolder.isEmpty()) {
        const QFileInfo info(iniPath);
        source.skinFolder = info.absolutePath() + u'/';
        source.iniName = info.fileName();
    } else {
        source.skinFolder = skinFolder.endsWith(u'/') ? skinFolder : skinFolder + u'/';
        source.iniName = iniPath;
    }
    source.owner = &window_;
    source.onClick = [this](TSkin&, const TSkinButton* control) { ReportClick(control); };
    skin_ = LoadSkin(source);
    if (!skin_)
        return false;
    PlaceSkinWindow(*skin_, {}, false, 0xFFFFFF);
    skin_->RedrawButton({}, false);
    return true;
}

void SkinViewer::ReportClick(const TSkinButton* control)
{
    QTextStream out(stdout);
    // A null control is reported as the single word "selection".
    if (!control) {
        out << "selection\n";
    } else {
        const QString value = ValueText(*control);
        // For example, a checked CheckButton "Mute" prints "value Mute checked", and a plain
        // button "Play" prints "click Play".
        out << (value.isEmpty() ? QStringLiteral("click ") + control->name
                                : QStringLiteral("value ") + control->name + u' ' + value)
            << '\n';
    }
    // Flushes after every event so a process reading the pipe sees each line at once rather than
    // when the buffer fills.
    out.flush();
}

bool SkinViewer::ApplyState(const QString& assignment)
{
    // Splits at the last '=', so "Vol=hover" gives name "Vol" and state "hover". A missing '='
    // (index -1) and an empty name (index 0) both fail the equals > 0 test.
    const qsizetype equals = assignment.lastIndexOf(u'=');
    const QString name = assignment.left(equals);
    const QString state = assignment.mid(equals + 1);
    const TSkinButton* control = equals > 0 ? skin_->FindButton(name) : nullptr;
    if (!control)
        return false;
    const SkinRect& r = control->main.rect;
    // Centre of the control's main rectangle: left 10, width 20 gives x = 20.
    const QPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
    skin_->SetDragWindow(false);
    // The hover and pressed states differ only in the second argument to MouseReport. All three
    // mouse states act at the centre point.
    if (state == u"normal")
        skin_->MouseLeave();
    else if (state == u"hover")
        skin_->MouseReport(centre, false, true);
    else if (state == u"pressed")
        skin_->MouseReport(centre, true, true);
    else if (state == u"disabled")
        skin_->SetEnabled(name, false);
    else if (state == u"hidden")
        skin_->SetVisible(name, false);
    else if (state == u"checked")
        skin_->SetChecked(name, true);
    else
        return false;
    return true;
}

bool SkinViewer::SavePng(const QString& path)
{
    // Grabs the window as it is currently rendered. Returns false when the image cannot be
    // written.
    return window_.grab().save(path, "PNG");
}

} // namespace j460
