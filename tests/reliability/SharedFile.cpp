/*
 * Lets a test see the shop database from outside this process. One function scans the Linux
 * /proc/locks table for a POSIX lock held by this process on the file's inode. The other runs the
 * db_reader program on the file and turns its outcome into a message.
 */
#include "reliability/SharedFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <sys/stat.h>

namespace SharedFile {

bool heldByThisProcess(const QString& path)
{
    struct stat info
    {
    };
    // Gives false when the file cannot be stat'ed, for example when it does not exist.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    // Without a readable /proc/locks the answer is false.
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString inode = QString::number(static_cast<qulonglong>(info.st_ino));
    // "1: POSIX  ADVISORY  READ 15758 fe:00:10953105 1073741826 1073742335"
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // In the example line, fields[1] is POSIX, fields[4] is the pid 15758 and fields[5] is
        // "fe:00:10953105"; taking that from its third colon-separated part gives the inode
        // 10953105.
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 6 && fields.at(1) == QLatin1String("POSIX") && fields.at(4) == pid &&
            fields.at(5).section(QLatin1Char(':'), 2) == inode)
            return true;
    }
    return false;
}

QString readFromAnotherProcess(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral(DB_READER_PATH), {path});
    // A reader still running after 60 s is killed and waited for, so no process outlives the test.
    if (!reader.waitForFinished(60000)) {
        reader.kill();
        reader.waitForFinished();
        return QStringLiteral("db_reader did not finish");
    }
    const QString said = QString::fromLocal8Bit(reader.readAllStandardOutput()).trimmed();
    if (reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0)
        return QString();
    // The failure text comes from stdout, and from stderr only when stdout was empty.
    return said.isEmpty() ? QString::fromLocal8Bit(reader.readAllStandardError()) : said;
}

} // namespace SharedFile
