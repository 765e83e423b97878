/*
 * Loads the shop program's shared library once and caches the ShopProgram its entry function
 * returns. The folders are searched in order and the first one holding the file is used. A missing
 * file or a missing entry leaves a message in m_error and returns nullptr, and a later call tries
 * again.
 */
#include "app/ProgramLoader.h"

#include "app/ShopProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QString ProgramLoader::fileName()
{
    return QStringLiteral("retail-program.so");
}

QStringList ProgramLoader::defaultFolders(const QString& programFolder)
{
    return {programFolder, QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(RETAIL_PROGRAM_FOLDER)))};
}

ProgramLoader::ProgramLoader(QStringList folders) : m_folders(std::move(folders)) {}

ShopProgram* ProgramLoader::program()
{
    if (m_program)
        return m_program;
    QString path;
    for (const QString& folder : m_folders) {
        const QString candidate = QDir(folder).filePath(fileName());
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        m_error = QStringLiteral("程序文件 %1 缺失（查找了：%2），请重新安装。")
                      .arg(fileName(), m_folders.join(QStringLiteral("，")));
        return nullptr;
    }
    // Never unloaded: its windows and data modules live until the process ends.
    QLibrary library(path);
    // resolve() loads the library itself; the QLibrary object going out of scope leaves it loaded.
    const auto entry = reinterpret_cast<ShopProgramEntry>(library.resolve(RETAIL_SHOP_PROGRAM_ENTRY));
    if (!entry) {
        m_error = QStringLiteral("程序文件 %1 无法载入，请重新安装：%2").arg(path, library.errorString());
        return nullptr;
    }
    m_program = entry();
    m_error.clear();
    return m_program;
}
