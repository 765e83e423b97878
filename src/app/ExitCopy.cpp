/*
 * Makes the shop database's copy taken at close: background writers are stopped, the database's
 * integrity is checked, VACUUM INTO writes a temporary file beside the target, and rename() moves
 * it under the day's name. Every failure comes back as false with a text, and a DbError from the
 * copy is caught here.
 */
#include "app/ExitCopy.h"

#include "data/BackgroundWriters.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ExitCopy {

QString fileName(const QDate& date)
{
    // Zero-padded, so that no two days share a name (2026-1-11 and 2026-11-1).
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".db");
}

QString targetPath(const QString& home, const QDate& date)
{
    return QDir(ShopDatabase::databaseFolder(home)).filePath(fileName(date));
}

bool make(const QSqlDatabase& db, const QString& home, const QDate& date, QString* error, bool* damaged)
{
    if (damaged)
        *damaged = false;
    // Stopped before the check, so nothing writes between the check and the copy.
    BackgroundWriters::stopAll();
    QString problem;
    if (!ShopDatabase::checkIntegrity(db, &problem)) {
        if (damaged)
            *damaged = true;
        if (error)
            *error = ShopDatabase::damagedText(db.databaseName(), problem);
        return false;
    }
    const QString target = targetPath(home, date);
    // The process id keeps two processes from sharing one temporary file, e.g.
    // 20090715.db.tmp4321.
    const QString temporary = target + QStringLiteral(".tmp%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temporary); // VACUUM INTO refuses an existing file
    try {
        Sql::exec(db, QStringLiteral("VACUUM INTO ?"), {temporary});
    } catch (const DbError& e) {
        QFile::remove(temporary);
        if (error) {
            // A disk-full error's own text is shown as it is; any other code gets its reason text
            // added.
            const DbError why = ShopDatabase::explained(e, ShopDatabase::databaseFolder(home));
            *error = QStringLiteral("退出时的数据库备份没有保存：%1\n%2")
                         .arg(target, why.code() == DbError::DiskFull
                                          ? why.text()
                                          : ShopDatabase::reasonText(why.code(), why.text()));
        }
        return false;
    }
    // rename() replaces the target in one step: the day's name is either the old copy or the new.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        // errno is read here, before QFile::remove can change it.
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace ExitCopy
