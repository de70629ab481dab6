#pragma once

namespace j460 {

// Where a firmware download shows how far it is: the state line and the
// progress bar of the update window, or the lines of a command-line tool.
class UpdateProgress
{
public:
    virtual ~UpdateProgress() = default;

    virtual void SetUpdateProgressRange(int minimum, int maximum, int value) = 0;
    virtual void SetUpdateProgress(int value) = 0;
    // The bar at its maximum.
    virtual void CompleteUpdateProgress() = 0;
    // The state line shows text number textId of the text table.
    virtual void ShowUpdateState(int textId) = 0;
};

} // namespace j460
