#pragma once

// A launcher and a typer that record what launch and text keys asked of them.
#include "platform/ProgramLauncher.h"
#include "platform/TextTyper.h"

#include <QStringList>

namespace j460::test {

class FakeProgramLauncher final : public platform::ProgramLauncher
{
public:
    bool Launch(const QString& path, QString* error) override
    {
        launched << path;
        if (!starts && error)
            *error = QStringLiteral("refused by the test");
        return starts;
    }

    QStringList launched;
    bool starts = true;
};

class FakeTextTyper final : public platform::TextTyper
{
public:
    Result Type(const QString& text) override
    {
        if (result == Result::Typed)
            typed << text;
        return result;
    }

    QStringList typed;
    Result result = Result::Typed;
};

} // namespace j460::test
