#pragma once

// An entry window that answers as the test says and records what it was shown.
#include "support/TextEntryEditor.h"

#include <QStringList>

#include <functional>

#include <vector>

namespace j460::test {

class FakeTextEntryEditor final : public TextEntryEditor
{
public:
    int EditText(const QString& skinFile, const QString& name, const QString& text, const QString& title,
                 const QString& hint, const QString& hint1) override
    {
        calls.push_back({skinFile, name, text, title, hint, hint1});
        if (whileOpen)
            whileOpen();
        return result;
    }
    QString EnteredText() const override { return entered; }

    std::vector<QStringList> calls; // skin, name, text, title, hint, second hint
    int result = kResultOk;
    QString entered;
    std::function<void()> whileOpen; // what happens while the window is open
};

} // namespace j460::test
