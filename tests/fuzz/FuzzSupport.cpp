#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace j460::fuzz {
namespace {

// The keyboard rig's settings folder saves what the keyboard's reports
// change, thousands of times a second here: on a memory file system that
// costs nothing.
void KeepTemporaryFilesInMemory()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

} // namespace

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    KeepTemporaryFilesInMemory();
    static int argc = 1;
    static char name[] = "j460-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

} // namespace j460::fuzz
