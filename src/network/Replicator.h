#pragma once

#include "network/ServerClient.h"
#include "replication/SyncTables.h"

#include <QSqlDatabase>
#include <functional>

// One replication pass of a shop: the uploads of every replicated table (shared tables first,
// then branch tables), then the downloads of the shared tables, in that order. Each upload
// sends a table's pending rows and tombstones in calls of at most batchSize rows and marks
// them locally in one transaction once the server confirmed; a row changed again while its
// call was on the way stays pending. Each download applies a batch of other branches'
// changes, and this shop's new read position, in one local transaction. A pass cut
// anywhere leaves both sides consistent, and the next pass carries on.
class Replicator
{
public:
    struct Report
    {
        int uploaded = 0; // rows sent
        int deletionsSent = 0;
        int downloaded = 0; // rows applied here
        int deletionsApplied = 0;
        int moves = 0; // stock movements applied
        int calls = 0;
    };

    Replicator(const QSqlDatabase& db, const ServerClient& client, int batchSize = 1000);

    // Throws NetworkError or DbError; work done before stays done.
    Report runPass();

    // Called before each call to the server and after each answer, before it is applied
    // (tests cut a pass there).
    void setCallHook(std::function<void(const QString& table, bool answered)> hook) { m_hook = std::move(hook); }

private:
    void upload(const SyncTable& table, Report& report);
    void download(const SyncTable& table, Report& report);
    // What others wrote to the shop's file so far: it moves whenever another connection (the
    // till, another program) commits, or this one writes outside the pass's own work.
    struct Writes
    {
        qint64 version = -1;
        qint64 changes = -1;
        bool operator==(const Writes& o) const { return version == o.version && changes == o.changes; }
    };
    Writes othersWrites() const;
    qint64 changesHere() const;
    // The sent rows (rowid, values) that are still as sent, and the sent tombstones, marked
    // done in one transaction. before: othersWrites() just before the rows were read.
    void markUploaded(const SyncTable& table, const QStringList& columns, const QList<QPair<qint64, QVariantList>>& sent,
                      const QList<QPair<qint64, QVariantList>>& tombstones, const Writes& before);
    // The values of a row's amounts as the server now has them become this shop's base.
    void writeBase(const SyncTable& table, const QVariantList& keys, const QVariantList& amounts);
    // The server's merged amounts of an uploaded row, applied here.
    void takeMerged(const SyncTable& table, const QVariantList& sentRow, const QList<int>& keyAt,
                    const QList<int>& relativeAt, const QJsonArray& merged);
    QJsonObject call(const QString& provider, const QString& table, const QJsonObject& body, Report& report);

    QSqlDatabase m_db;
    const ServerClient& m_client;
    int m_batch;
    int m_branch = 0;
    QString m_serverId;
    std::function<void(const QString&, bool)> m_hook;
    qint64 m_ownChanges = 0; // rows the pass itself wrote on its connection so far
};
