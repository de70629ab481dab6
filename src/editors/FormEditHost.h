#pragma once

#include "skin/DialogHost.h"

namespace j460 {

// What the profile and entry window needs of the program around it: for the
// one-line entry dialog, what every skinned dialog needs.
class FormEditHost : public DialogHost
{
protected:
    ~FormEditHost() = default;
};

} // namespace j460
