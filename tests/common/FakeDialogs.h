#pragma once

// What the fakes of the program around a window show and answer.
#include "i18n/TextTables.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace j460::test {

// Text n of the English table; empty outside the table.
inline QString EnglishText(int n)
{
    return n >= 0 && n < kTextCount ? QString::fromUtf8(kEnglishTexts[static_cast<std::size_t>(n)]) : QString();
}

// Message boxes that answer as the test scripted them, recording what they were asked.
struct ScriptedMessageBoxes
{
    int Show(const QString& skinFile, const QString& message)
    {
        messages << skinFile + u' ' + message;
        if (answers.empty())
            return 2;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers; // of the boxes to come; none left answers 2
    QStringList messages;    // "skin file" + ' ' + message, in order
};

} // namespace j460::test
