/*
 * Chooses the folder a file chooser opens in: first the caller's preference, then the documents
 * folder, then the shop folder kept in a function-local static, and finally the home folder.
 */
#include "common/forms/FileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The shop folder lasts for the life of the process and stays empty until setShopFolder is called.
QString& shopFolderSetting()
{
    static QString folder;
    return folder;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

namespace FileChooser {

void setShopFolder(const QString& folder)
{
    shopFolderSetting() = folder;
}

QString startFolder(const QString& preferred)
{
    const QString named = preferred.trimmed();
    if (isFolder(named))
        return QDir::cleanPath(QFileInfo(named).absoluteFilePath());
    // A file path counts only when it is absolute and its folder exists. "D:/exports/sales.csv"
    // starts in "D:/exports", while a bare "sales.csv" is ignored.
    if (!named.isEmpty() && isFolder(QFileInfo(named).absolutePath()) && QFileInfo(named).isAbsolute())
        return QFileInfo(named).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents))
        return documents;
    if (isFolder(shopFolderSetting()))
        return QDir::cleanPath(QFileInfo(shopFolderSetting()).absoluteFilePath());
    return QDir::homePath();
}

QString startPath(const QString& fileName, const QString& preferred)
{
    return QDir(startFolder(preferred)).filePath(fileName);
}

} // namespace FileChooser
