#pragma once

#include <QString>

// Where Qt's file and folder choosers start. Left to themselves they open in the program's
// working directory, which means nothing to a shop; they start instead in the folder the
// window names, else the user's documents, else the shop folder.
namespace FileChooser {

// The shop folder (database, receipt template, exit copies); set once at start-up.
void setShopFolder(const QString& folder);

// `preferred` when it is an existing folder or a file in one, else the user's documents
// folder when it exists, else the shop folder, else the home folder.
QString startFolder(const QString& preferred = QString());
// A file name suggested inside startFolder(preferred).
QString startPath(const QString& fileName, const QString& preferred = QString());

} // namespace FileChooser
