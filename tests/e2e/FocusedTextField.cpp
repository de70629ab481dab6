// A window whose one line edit has the input focus, for text a key types into
// whatever window the user works in: prints "ready" once it has the focus,
// then the field's whole text, a line for each change.
#include "common/WaitUntil.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QLineEdit field;
    QObject::connect(&field, &QLineEdit::textChanged, [&out](const QString& text) { out << text << Qt::endl; });
    field.show();
    field.activateWindow();
    if (!j460::test::WaitUntil([&] { return field.hasFocus(); }))
        return 1;
    out << "ready" << Qt::endl;
    return QApplication::exec();
}
