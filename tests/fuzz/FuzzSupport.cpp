#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace j460::fuzz {
namespace {

// Saves sync what they write, thousands of times a second here: on a
// memory file system that costs nothing.
void KeepTemporaryFilesInMemory()
{
    static const bool kept = [] {
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        if (memory.isDir() && memory.isWritable())
            qputenv("TMPDIR", "/dev/shm");
        return true;
    }();
    Q_UNUSED(kept);
}

} // namespace

void EnsureApplication()
{
    KeepTemporaryFilesInMemory();
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "j460-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

QString ScratchFolder()
{
    KeepTemporaryFilesInMemory();
    static const QTemporaryDir folder;
    return folder.path() + u'/';
}

QString ScratchFile(const QString& name, const QByteArray& bytes)
{
    // Written in place: a staged save syncs to disk, thousands of times a second here.
    const QString path = ScratchFolder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort(); // a full disk would make every later input look harmless
    return path;
}

} // namespace j460::fuzz
