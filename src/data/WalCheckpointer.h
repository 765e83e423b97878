#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// Moves SQLite's write-ahead log back into the database file while the till is idle. One
// belongs to the shop connection, made where the connection is opened at start-up; code
// that writes (the till) only notes its activity by the connection's name.
//
// SQLite checkpoints automatically on the commit that crosses 1000 log pages, and that
// commit then pays a few milliseconds: a scan at the till must never be that commit. So the
// shop connection's automatic checkpoint is switched off, and a passive checkpoint runs
// here once the till has been quiet for a moment, and at a slow pace in any case so that
// writes made elsewhere in the program are folded in too. Closing the connection at the
// end of the run checkpoints what is left.
class WalCheckpointer : public QObject
{
    Q_OBJECT

public:
    explicit WalCheckpointer(QObject* parent = nullptr, const QString& connection = QStringLiteral("myodbc"),
                             int quietMs = 2000, int periodMs = 60000);
    ~WalCheckpointer() override;

    // The checkpointer of a connection, if one was made; a note without one does nothing.
    static WalCheckpointer* of(const QString& connection);
    static void noteActivityOn(const QString& connection);

    // Switches the connection's automatic checkpoint off (safe to call again after the
    // connection was reopened).
    void takeOver();
    // Something was written: wait for quiet before the next checkpoint.
    void noteActivity();
    // Runs a passive checkpoint now; false when the connection is not open or busy.
    bool checkpoint();

private:
    void periodic();

    QString m_connection;
    int m_quietMs;
    QTimer m_quiet;
    QTimer m_period;
    QElapsedTimer m_sinceActivity;
};
