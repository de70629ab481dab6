// GIO goes first: its headers use words ("signals") that Qt's headers define as macros.
#include <gio/gdesktopappinfo.h>

#include "platform/ProgramLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace j460::platform {
namespace {

bool IsAddress(const QUrl& url)
{
    // One letter would be a drive, not a scheme.
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

LaunchTarget LocalTarget(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        if (path.contains(u'/'))
            return {};
        const QString found = QStandardPaths::findExecutable(path);
        return found.isEmpty() ? LaunchTarget{} : LaunchTarget{LaunchKind::Program, found};
    }
    const QString full = file.absoluteFilePath();
    if (file.isFile() && file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return {LaunchKind::DesktopLauncher, full};
    if (file.isFile() && file.isExecutable())
        return {LaunchKind::Program, full};
    return {LaunchKind::DefaultApplication, full};
}

bool StartProgram(const QString& file, QString* error)
{
    QProcess process;
    process.setProgram(file);
    process.setWorkingDirectory(QFileInfo(file).absolutePath());
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

// GIO reads the launcher as the desktop does: its Exec line split by the
// launcher rules, a terminal when it asks for one, D-Bus activation.
bool StartDesktopLauncher(const QString& file, QString* error)
{
    const std::unique_ptr<GDesktopAppInfo, GObjectUnref> info(
        g_desktop_app_info_new_from_filename(QFile::encodeName(file).constData()));
    if (!info) {
        if (error)
            *error = QStringLiteral("not a launcher of an application");
        return false;
    }
    GError* failure = nullptr;
    if (g_app_info_launch(G_APP_INFO(info.get()), nullptr, nullptr, &failure))
        return true;
    if (error)
        *error = QString::fromUtf8(failure ? failure->message : "");
    if (failure)
        g_error_free(failure);
    return false;
}

bool OpenWithDefaultApplication(const QString& target, QString* error)
{
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target);
    if (QDesktopServices::openUrl(url))
        return true;
    if (error)
        *error = QStringLiteral("no application opens it");
    return false;
}

class DesktopProgramLauncher final : public ProgramLauncher
{
public:
    bool Launch(const QString& path, QString* error) override
    {
        const LaunchTarget target = ResolveLaunchTarget(path);
        switch (target.kind) {
        case LaunchKind::Program: return StartProgram(target.target, error);
        case LaunchKind::DesktopLauncher: return StartDesktopLauncher(target.target, error);
        case LaunchKind::DefaultApplication: return OpenWithDefaultApplication(target.target, error);
        case LaunchKind::Missing: break;
        }
        if (error)
            *error = QStringLiteral("no such file or folder");
        return false;
    }
};

} // namespace

LaunchTarget ResolveLaunchTarget(const QString& path)
{
    if (path.trimmed().isEmpty())
        return {};
    const QUrl url(path, QUrl::StrictMode);
    if (IsAddress(url))
        return {LaunchKind::DefaultApplication, path};
    return LocalTarget(url.isLocalFile() ? url.toLocalFile() : path);
}

std::unique_ptr<ProgramLauncher> MakeProgramLauncher()
{
    return std::make_unique<DesktopProgramLauncher>();
}

} // namespace j460::platform
