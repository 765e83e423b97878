/*
 * Writes the fixed rows a new shop database starts with, in the order sequences, parameters,
 * branch, card fees, administrators. No transaction is opened here; each insert runs on db as
 * given.
 */
#include "data/InitialContent.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/Rights.h"
#include "data/Sql.h"

namespace {

void writeSequences(const QSqlDatabase& db)
{
    // One counter for each class id from 1 to 12, each starting at 1.
    for (int classId = 1; classId <= 12; ++classId)
        Sql::exec(db, QStringLiteral("INSERT INTO OBJ_ID(CLASS_ID, NEXT_OBJ_ID) VALUES(?, 1)"), {classId});
}

void writeParameters(const QSqlDatabase& db)
{
    const QString today = TextFormat::isoDate(Clock::today());
    // A null v2 or v3 stands for today's date, and only parameter 16 uses it; there is no row for
    // id 9.
    struct Param
    {
        int id;
        const char* v1;
        const char* v2;
        const char* v3;
    };
    // What the settings dialog shows before anything was saved.
    const Param params[] = {
        {1, "是", "", ""},  {2, "是", "F5", ""},  {3, "否", "", ""},       {4, "否", "", ""},
        {5, "pos58", "", ""}, {6, "", "", ""},   {7, "", "", ""},         {8, "", "", ""},
        {10, "消费", "", ""}, {11, "是", "3", ""}, {12, "是", "", ""},      {13, "是", "100", "10"},
        {14, "四舍五入", "", ""}, {15, "否", "com1", ""}, {16, "否", nullptr, nullptr}, {17, "否", "", ""},
        {18, "否", "", ""},   {19, "1", "", ""},
    };
    for (const Param& p : params) {
        const QString v2 = p.v2 ? QString::fromUtf8(p.v2) : today;
        const QString v3 = p.v3 ? QString::fromUtf8(p.v3) : today;
        Sql::exec(db, QStringLiteral("INSERT INTO PARAMS_TAB(P_ID, VALUE1, VALUE2, VALUE3, QYBH) VALUES(?, ?, ?, ?, 0)"),
                  {p.id, QString::fromUtf8(p.v1), v2, v3});
    }
}

void writeBranch(const QSqlDatabase& db)
{
    const QString head = QStringLiteral("总店");
    // The head office is branch 0, and DNSZ_TAB's single row makes this database that same branch,
    // so ownBranch reports 0.
    Sql::exec(db, QStringLiteral("INSERT INTO QY_TAB(BH, MC) VALUES(0, ?)"), {head});
    Sql::exec(db, QStringLiteral("INSERT INTO DNSZ_TAB(QYBH, MC) VALUES(0, ?)"), {head});
}

void writeCardFees(const QSqlDatabase& db)
{
    // Six card types, each with fee and commission 0 and both commission modes set to 不提成.
    for (const char* type : {"储折卡", "储值卡", "计次卡", "累积卡", "升级卡", "折扣卡"}) {
        Sql::exec(db,
                  QStringLiteral("INSERT INTO KFKTC_TAB(KLX, KF, SKTCFS, SKTC, CZTCFS, CZTC) "
                                 "VALUES(?, 0, ?, 0, ?, 0)"),
                  {QString::fromUtf8(type), QStringLiteral("不提成"), QStringLiteral("不提成")});
    }
}

void writeAdministrators(const QSqlDatabase& db)
{
    // Both administrators start without a password (PW NULL) and get one RIGHT_TAB row with its
    // caption for every right from 1 to Rights::Count.
    for (const char* name : {"系统管理员", "总店-系统管理员"}) {
        const QString xm = QString::fromUtf8(name);
        Sql::exec(db, QStringLiteral("INSERT INTO OP_TAB(XM, PW, QYBH) VALUES(?, NULL, 0)"), {xm});
        for (int right = 1; right <= Rights::Count; ++right) {
            Sql::exec(db, QStringLiteral("INSERT INTO RIGHT_TAB(OPXM, R_ID, SM, QYBH) VALUES(?, ?, ?, 0)"),
                      {xm, right, Rights::caption(right)});
        }
    }
}

} // namespace

namespace InitialContent {

void write(const QSqlDatabase& db)
{
    writeSequences(db);
    writeParameters(db);
    writeBranch(db);
    writeCardFees(db);
    writeAdministrators(db);
}

} // namespace InitialContent
