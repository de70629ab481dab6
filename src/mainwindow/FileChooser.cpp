#include "mainwindow/FileChooser.h"

#include "device/Clock.h"
#include "support/SystemHelpers.h"
#include "support/WindowHelpers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace j460 {
namespace {

// The release may happen over another window and send us no event, so the
// button is looked at again at least this often; in between the wait sleeps.
constexpr std::uint32_t kButtonLookMs = 10;

// Lets the button that closed the dialog come up before the window sees clicks again.
void WaitForButtonRelease(const QPointer<QWidget>& window, const KeyState& keys)
{
    while (window && window->isVisible() && keys.IsKeyDown(kVkLeftButton))
        SystemClock().ProcessEventsFor(kButtonLookMs);
}

QString WithExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty() || extension.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + extension;
}

} // namespace

QString DialogFilterOf(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return filters.join(QStringLiteral(";;"));
}

QString DialogFolders::StartFolder(const FileDialogRequest& request) const
{
    if (!request.folder.isEmpty())
        return request.folder;
    return lastFolder_.isEmpty() ? QDir::homePath() + u'/' : lastFolder_;
}

void DialogFolders::Chosen(const QString& path)
{
    if (!path.isEmpty())
        lastFolder_ = QFileInfo(path).absolutePath() + u'/';
}

FileChooser DesktopFileChooser(QWidget* window, const KeyState& keys)
{
    auto folders = std::make_shared<DialogFolders>();
    return [guard = QPointer<QWidget>(window), folders, &keys](const FileDialogRequest& request) {
        const QString filter = DialogFilterOf(request.filter);
        const QString proposal = folders->StartFolder(request) + request.fileName;
        QString path;
        if (request.save)
            path = WithExtension(QFileDialog::getSaveFileName(guard, QString(), proposal, filter),
                                 request.defaultExtension);
        else
            path = QFileDialog::getOpenFileName(guard, QString(), proposal, filter);
        folders->Chosen(path);
        ReturnActivation(guard);
        WaitForButtonRelease(guard, keys);
        return path;
    };
}

} // namespace j460
