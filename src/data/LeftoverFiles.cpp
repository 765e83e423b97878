#include "data/LeftoverFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>

namespace {

bool processIsGone(qint64 pid)
{
    // This process does none of this work while it starts: a file under its own number was
    // left by an earlier process that had the same number.
    if (pid == QCoreApplication::applicationPid())
        return true;
    if (pid <= 0 || pid > 0x7fffffff)
        return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

namespace LeftoverFiles {

QStringList removeIn(const QString& folder)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:sydb\\.restore(\\d+)\\.db|\\d+\\.db\\.tmp(\\d+))(?:-wal|-shm|-journal)?$"));
    QStringList removed;
    if (folder.trimmed().isEmpty())
        return removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString pid = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        if (processIsGone(pid.toLongLong()) && QFile::remove(dir.filePath(name)))
            removed << name;
    }
    return removed;
}

} // namespace LeftoverFiles
