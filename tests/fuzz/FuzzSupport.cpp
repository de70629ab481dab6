#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace j460::fuzz {

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "j460-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

QString ScratchFolder()
{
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
