#pragma once

#include <QString>

#include <string>

class WindowFrame;

// After a run that did not finish (the program killed, crashed, the power
// lost), the next listing of its folder says so, once for each such run,
// with the number of files it changed and the menu item that takes it back.
namespace runnotice {

void tellOfUnfinishedRun(const WindowFrame& frame, const std::string& folder);

// The notice's text.
QString text(int files);

} // namespace runnotice
