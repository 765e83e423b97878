#pragma once

#include "network/ServerClient.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// Taking stock from other branches (TGoodsDHDM): the search over every branch's goods on
// the server, the local staging list (SP_INFO_LS) and saving it. Saving marks the staged
// rows with a transfer id in the database, then makes one server call for them; the server
// applies an id once. This shop's stock rises in one local transaction that also removes
// the sent rows, so a second "保存" cannot move the goods twice. Until that is done the
// rows keep their id: the next save (after a lost answer, a restart or a changed list)
// sends them again first, and removing rows from the list leaves them. The sources take
// the decrease as a stock movement at their next download.
class GoodsTransfer
{
public:
    explicit GoodsTransfer(const QSqlDatabase& db) : m_db(db) {}

    // Goods of all branches with at least minStock (typed text, must be a number); rows are
    // the server's SP_INFO columns and QYMC, the branch's name. The server sends at most
    // 5,000 rows; *more says it had more. Throws UserError, NetworkError.
    static QList<QVariantMap> search(const ServerClient& client, const QString& goodsNo, const QString& minStock,
                                     bool* more = nullptr);

    // The quantity staged for a source row: what was asked, at most what it holds.
    static double stagedQuantity(double sourceStock, double asked);

    // Stages source rows (server rows from search) with the quantity; rows of this shop's
    // own branch are not sources and are skipped. Returns the number staged.
    int stage(const QList<QVariantMap>& sources, double quantity);
    void unstage(const QList<qint64>& rowIds);
    void unstageAll();

    struct Staged
    {
        qint64 rowId = 0;
        int branch = 0;
        QString goodsNo;
        QString name;
        double quantity = 0;
        bool sent = false; // sent, the server's answer not applied here yet
    };
    QList<Staged> staged() const;
    // Whether rows were sent and their answer is still to be applied.
    bool hasPending() const;

    // Settles a transfer still pending, then saves the rest of the staged list: throws
    // UserError (nothing staged, or the server's refusal naming goods and branch; nothing
    // moved then), NetworkError (the rows stay sent and go again at the next save) or DbError.
    void save(const ServerClient& client);
    // Sends the pending transfer again and applies the answer; false when there was none.
    bool settlePending(const ServerClient& client);

private:
    QList<Staged> stagedRows(const QString& condition, const QVariantList& binds) const;
    QString pendingId() const;

    QSqlDatabase m_db;
};
