#pragma once

#include <QString>
#include <QStringList>

class ShopProgram;

// Finds and loads the till program's loadable part once, from the first of the folders that
// holds it; it stays loaded until the process ends.
class ProgramLoader
{
public:
    // The part's file name.
    static QString fileName();
    // Next to the program, then the installed library folder relative to it.
    static QStringList defaultFolders(const QString& programFolder);

    explicit ProgramLoader(QStringList folders);

    // The loaded part; nullptr when it cannot be loaded, and error() says why.
    ShopProgram* program();
    const QString& error() const { return m_error; }

private:
    QStringList m_folders;
    ShopProgram* m_program = nullptr;
    QString m_error;
};
