#pragma once

// The program's names on the user's session bus, made from its application
// id (the AppStream id): the running j460-config answers there, j460ctl and
// other programs call it.
namespace j460 {

inline constexpr char kServiceName[] = "com.vaskorin.j460config";
inline constexpr char kServicePath[] = "/com/vaskorin/j460config";
inline constexpr char kServiceInterface[] = "com.vaskorin.j460config.Keyboard";

// The errors its methods answer with.
inline constexpr char kErrorFailed[] = "com.vaskorin.j460config.Error.Failed";           // not taken (j460ctl's 1)
inline constexpr char kErrorInvalid[] = "com.vaskorin.j460config.Error.InvalidArgument"; // wrong use (j460ctl's 2)
inline constexpr char kErrorNotConnected[] = "com.vaskorin.j460config.Error.NotConnected";
inline constexpr char kErrorBusy[] = "com.vaskorin.j460config.Error.Busy"; // the firmware is being written

} // namespace j460
