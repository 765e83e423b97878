#pragma once

#include <QSqlDatabase>

// One operation, one transaction: begins on construction and rolls back unless commit()
// was called. Nested transactions on the same connection become savepoints, so an
// operation can be composed of smaller ones and still happen whole or not at all.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase& db);
    Transaction();
    ~Transaction();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    bool isOpen() const;

    QSqlDatabase m_db;
    int m_level = 0;
    quint64 m_id = 0;
    bool m_done = false;
};
