#pragma once

class QCoreApplication;

// Qt's own pieces (standard buttons, file and folder choosers, print preview, calendars)
// speak Chinese like the rest of the program: Qt's Chinese translation is loaded and the
// Chinese locale becomes the default. Data formats stay as the program writes them, with
// explicit patterns, whatever the locale.
namespace ChineseUi {

// Returns false when Qt's Chinese translation is not installed (then Qt's texts stay English).
bool install(QCoreApplication* app);

} // namespace ChineseUi
