#pragma once

namespace j460 {

class MacroStore;
class TClassDevice;

// The macros an imported profile brings along, in every key mode, join the
// macro store; a macro the store already holds under that name keeps the name
// the store gives it, and the profile's key takes that name too.
void AdoptImportedMacros(TClassDevice& device, MacroStore& macros, int profile);

} // namespace j460
