// j460ctl: configures the keyboard from a terminal; see `j460ctl --help`.
#include "Cli.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return j460::cli::Run(QCoreApplication::arguments().mid(1), out, err);
}
