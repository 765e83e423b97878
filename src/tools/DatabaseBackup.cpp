#include "tools/DatabaseBackup.h"

#include "common/UserError.h"
#include "data/DbError.h"
#include "data/Migrations.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "tools/BackupNames.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const QString ShopConnection = QStringLiteral("myodbc");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void removeSidecars(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void removeWithSidecars(const QString& path)
{
    QFile::remove(path);
    removeSidecars(path);
}

// What is wrong with a database file as a shop database of this version; empty when
// nothing is. Opens its own connection on the file, which it may write to (a copy of ours).
QString problemsOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("文件不存在：%1").arg(path);
    // The file is read through SQLite only (it may be the live database, whose locks a handle
    // of our own would drop when closed); a file that is no database fails at the first read.
    if (info.size() == 0)
        return QStringLiteral("文件不是本系统的数据库：%1").arg(path);

    const QString probe = QStringLiteral("shop-database-check");
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probe);
        db.setDatabaseName(path);
        if (!db.open()) {
            problem = QStringLiteral("无法打开数据库文件：%1\n%2").arg(path, db.lastError().text());
        } else {
            try {
                const int applicationId = Sql::scalar(db, QStringLiteral("PRAGMA application_id")).toInt();
                const int version = Migrations::versionOf(db);
                if (applicationId != ShopDatabase::ApplicationId || version < 1)
                    problem = QStringLiteral("文件不是本系统的数据库：%1").arg(path);
                else if (version > Migrations::latest())
                    problem = QStringLiteral("数据库由较新版本的程序创建，本程序无法使用：%1").arg(path);
                else {
                    const QString integrity = Sql::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString();
                    if (integrity != QLatin1String("ok"))
                        problem = QStringLiteral("数据库文件已损坏：%1\n%2").arg(path, integrity);
                }
            } catch (const DbError& e) {
                if ((e.code() & 0xff) == 26) // SQLITE_NOTADB
                    problem = QStringLiteral("文件不是本系统的数据库：%1").arg(path);
                else
                    problem = QStringLiteral("数据库文件已损坏：%1\n%2")
                                  .arg(path, ShopDatabase::reasonText(e.code(), e.text()));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(probe);
    return problem;
}

// The engine's failure in Chinese; a full disk with what to do.
QString reasonOf(const DbError& e, const QString& folder)
{
    const DbError why = ShopDatabase::explained(e, folder);
    return why.code() == DbError::DiskFull ? why.text() : ShopDatabase::reasonText(why.code(), why.text());
}

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

namespace DatabaseBackup {

QString targetPath(const QString& folder, const QDate& date)
{
    return QDir(folder).filePath(BackupNames::fileName(date));
}

QString make(const QSqlDatabase& db, const QString& folder, const QDate& date)
{
    const QString dir = folder.trimmed();
    if (dir.isEmpty())
        throw UserError(QStringLiteral("请先选择备份目录"));
    if (!QFileInfo(dir).isDir())
        throw UserError(QStringLiteral("数据库文件备份失败：备份目录不存在\n%1").arg(dir));
    const QString target = targetPath(dir, date);
    if (samePath(target, db.databaseName()))
        throw UserError(QStringLiteral("数据库文件备份失败：备份文件不能是正在使用的数据库\n%1").arg(target));

    // A damaged database would be copied damaged: say so instead of making a useless backup.
    QString damage;
    if (!ShopDatabase::checkIntegrity(db, &damage))
        throw UserError(QStringLiteral("数据库文件备份失败：") + ShopDatabase::damagedText(db.databaseName(), damage));

    const QString temporary = target + QStringLiteral(".tmp%1").arg(QCoreApplication::applicationPid());
    removeWithSidecars(temporary); // VACUUM INTO refuses an existing file
    try {
        // SQLite writes what is committed, as of one moment, whatever else is going on.
        Sql::exec(db, QStringLiteral("VACUUM INTO ?"), {temporary});
    } catch (const DbError& e) {
        removeWithSidecars(temporary);
        throw UserError(QStringLiteral("数据库文件备份失败：无法写入备份文件\n%1\n%2").arg(target, reasonOf(e, dir)));
    }
    const QString problem = problemsOf(temporary);
    if (!problem.isEmpty()) {
        removeWithSidecars(temporary);
        throw UserError(QStringLiteral("数据库文件备份失败：备份文件校验未通过\n%1").arg(problem));
    }
    removeSidecars(temporary);
    if (!renameOver(temporary, target)) {
        const QString reason = systemError();
        removeWithSidecars(temporary);
        throw UserError(QStringLiteral("数据库文件备份失败：无法写入备份文件\n%1\n%2").arg(target, reason));
    }
    return target;
}

void checkRestorable(const QString& path)
{
    const QString problem = problemsOf(path);
    if (!problem.isEmpty())
        throw UserError(problem);
}

QString restore(const QString& source, const QDateTime& now, const std::function<bool()>& beforeSwap)
{
    const QString chosen = source.trimmed();
    if (chosen.isEmpty())
        throw UserError(QStringLiteral("请先选择要恢复的数据库文件"));
    const QString live = QSqlDatabase::database(ShopConnection, false).databaseName();
    if (live.isEmpty())
        throw UserError(QStringLiteral("数据库没有打开，无法恢复"));
    if (samePath(chosen, live))
        throw UserError(QStringLiteral("所选文件就是正在使用的数据库，无需恢复"));
    if (!QFileInfo(chosen).isFile())
        throw UserError(QStringLiteral("文件不存在：%1").arg(chosen));

    // The candidate is copied beside the live file and checked there, so the file put in
    // place is exactly the file checked, and the final step is a rename on one disk.
    const QString folder = QFileInfo(live).absolutePath();
    const QString staged =
        QDir(folder).filePath(QStringLiteral("sydb.restore%1.db").arg(QCoreApplication::applicationPid()));
    removeWithSidecars(staged);
    if (!QFile::copy(chosen, staged)) {
        removeWithSidecars(staged);
        throw UserError(QStringLiteral("数据库文件恢复失败：无法复制文件到\n%1").arg(folder));
    }
    QFile(staged).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString problem = problemsOf(staged);
    removeSidecars(staged);
    if (!problem.isEmpty()) {
        removeWithSidecars(staged);
        throw UserError(QString(problem).replace(staged, chosen)); // the file the user chose, not our copy
    }

    if (beforeSwap && !beforeSwap()) {
        removeWithSidecars(staged);
        throw UserError(QStringLiteral("数据库文件恢复已取消：请先关闭正在编辑的窗口"));
    }

    auto reopenLive = [&live] { ShopDatabase::open(live, ShopDatabase::OpenMode::ExistingOnly, ShopConnection); };

    StatementCache::of(ShopConnection).clear();
    ShopDatabase::close(ShopConnection);
    if (QFile::exists(live + QStringLiteral("-wal"))) {
        // Another connection still has the file open; replacing it now would mix its log
        // into the restored file.
        removeWithSidecars(staged);
        reopenLive();
        throw UserError(QStringLiteral("数据库文件恢复失败：数据库仍在被使用，请关闭其他程序后再试"));
    }

    const QString kept =
        QDir(folder).filePath(QStringLiteral("sydb-%1.db").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    removeWithSidecars(kept);
    // A second name for the replaced file: the live name never goes missing.
    bool keptOk = ::link(QFile::encodeName(live).constData(), QFile::encodeName(kept).constData()) == 0;
    if (!keptOk)
        keptOk = QFile::copy(live, kept);
    if (!keptOk) {
        const QString reason = systemError();
        removeWithSidecars(staged);
        reopenLive();
        throw UserError(QStringLiteral("数据库文件恢复失败：无法保留原数据库\n%1\n%2").arg(kept, reason));
    }
    if (!renameOver(staged, live)) {
        const QString reason = systemError();
        removeWithSidecars(staged);
        QFile::remove(kept);
        reopenLive();
        throw UserError(QStringLiteral("数据库文件恢复失败：无法替换数据库文件\n%1\n%2").arg(live, reason));
    }
    removeSidecars(live);

    try {
        ShopDatabase::open(live, ShopDatabase::OpenMode::ExistingOnly, ShopConnection);
        Sql::scalar(QSqlDatabase::database(ShopConnection, false), QStringLiteral("SELECT COUNT(*) FROM OBJ_ID"));
    } catch (const DbError& e) {
        // Put the replaced file back under its name and work on it again.
        ShopDatabase::close(ShopConnection);
        renameOver(kept, live);
        removeSidecars(live);
        reopenLive();
        throw UserError(
            QStringLiteral("数据库文件恢复失败：恢复的数据库无法使用，已还原为原来的数据库\n%1").arg(e.text()));
    }
    return kept;
}

} // namespace DatabaseBackup
