#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A real shop database in a temporary folder, opened as the program's connection.
class TestShop
{
public:
    TestShop();
    ~TestShop();

    TestShop(const TestShop&) = delete;
    TestShop& operator=(const TestShop&) = delete;

    QString home() const { return m_dir.path(); }
    QString path() const;
    QSqlDatabase db() const;

    // Count of rows matching an optional condition with bound values.
    int count(const QString& table, const QString& where = QString(), const QVariantList& binds = {}) const;

private:
    QTemporaryDir m_dir;
};
