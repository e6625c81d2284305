#pragma once
// The programs ask for fonts by the family names they were designed with (Tahoma, Verdana,
// Times New Roman, ...). One table says what stands in for each where it is missing, for the
// screen and for paper alike.
namespace fonts {

// Makes the free Tahoma that Debian ships outside fontconfig's folders available, when it is
// installed, and registers the fallback table. Call once, after the application object exists.
// Returns whether Tahoma itself is available.
bool loadProgramFonts();

} // namespace fonts
