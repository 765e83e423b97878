/*
 * Keeps one checkpointer per connection name in a registry, so writers can call noteActivityOn
 * with only the name. Each checkpointer switches its connection's automatic checkpoint off when it
 * is made, and again before every checkpoint. It runs a passive checkpoint in two cases: when the
 * single-shot quiet timer fires, or when a periodic tick finds no activity within the quiet time.
 */
#include "data/WalCheckpointer.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
QHash<QString, WalCheckpointer*>& registry()
{
    // Keyed by connection name; a second checkpointer made for the same name replaces the first
    // here.
    static QHash<QString, WalCheckpointer*> checkpointers;
    return checkpointers;
}
} // namespace

WalCheckpointer* WalCheckpointer::of(const QString& connection)
{
    return registry().value(connection, nullptr);
}

void WalCheckpointer::noteActivityOn(const QString& connection)
{
    if (WalCheckpointer* checkpointer = of(connection))
        checkpointer->noteActivity();
}

WalCheckpointer::~WalCheckpointer()
{
    // Removes the entry only if it still points here, so destroying a replaced checkpointer leaves
    // its successor registered.
    if (registry().value(m_connection) == this)
        registry().remove(m_connection);
}

WalCheckpointer::WalCheckpointer(QObject* parent, const QString& connection, int quietMs, int periodMs)
    : QObject(parent), m_connection(connection), m_quietMs(quietMs)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, &WalCheckpointer::checkpoint);
    m_period.setInterval(periodMs);
    connect(&m_period, &QTimer::timeout, this, &WalCheckpointer::periodic);
    m_period.start();
    m_sinceActivity.start();
    registry().insert(m_connection, this);
    takeOver();
}

void WalCheckpointer::takeOver()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
}

void WalCheckpointer::noteActivity()
{
    m_sinceActivity.restart();
    // Restarting the single-shot timer pushes the checkpoint back: with notes every 500 ms and
    // quietMs 2000, it fires 2 s after the last note.
    m_quiet.start();
}

void WalCheckpointer::periodic()
{
    // With the last note 800 ms ago and quietMs 2000 this skips, and the quiet timer runs the
    // checkpoint instead.
    if (m_sinceActivity.elapsed() >= m_quietMs)
        checkpoint();
}

bool WalCheckpointer::checkpoint()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return false;
    takeOver(); // the connection may have been reopened (restore) with the default
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}
