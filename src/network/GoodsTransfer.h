#pragma once

#include "network/ServerClient.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// Taking stock from other branches (TGoodsDHDM): the search over every branch's goods on
// the server, the local staging list (SP_INFO_LS) and saving it. Saving is one server call
// for all staged rows, carrying an id so a call sent again after a lost answer is applied
// once; this shop's stock rises in one local transaction that also empties the list, so a
// second "保存" cannot move the goods twice. The sources take the decrease as a stock
// movement at their next download.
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
    };
    QList<Staged> staged() const;

    // Saves the staged list: throws UserError (nothing staged, or the server's refusal
    // naming goods and branch), NetworkError or DbError; nothing changes here then, and
    // pressing again sends the same transfer id.
    void save(const ServerClient& client);

private:
    QSqlDatabase m_db;
    QString m_transferId; // kept until the staged list is saved or changed
};
