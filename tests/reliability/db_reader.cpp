// Another program reading the shop database while the till has it open, as an owner's
// sqlite3 or a second till would: opens the file, checks it and reads the receipts.
// Usage: db_reader PATH. Prints "ok <receipts>" and exits 0 when the file is intact;
// otherwise prints what is wrong and exits 1.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: db_reader PATH\n");
        return 2;
    }
    QString outcome;
    bool intact = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            outcome = db.lastError().text();
        } else {
            QSqlQuery check(db);
            QStringList findings;
            if (check.exec(QStringLiteral("PRAGMA integrity_check"))) {
                while (check.next())
                    findings << check.value(0).toString();
            } else {
                findings << check.lastError().text();
            }
            check.finish();
            QSqlQuery count(db);
            if (findings == QStringList{QStringLiteral("ok")} &&
                count.exec(QStringLiteral("SELECT COUNT(*) FROM SYJL_TAB")) && count.next()) {
                intact = true;
                outcome = QStringLiteral("ok %1").arg(count.value(0).toInt());
            } else {
                outcome = findings.join(QLatin1Char(' ')) + QLatin1Char(' ') + count.lastError().text();
            }
            count.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    std::printf("%s\n", qPrintable(outcome));
    return intact ? 0 : 1;
}
