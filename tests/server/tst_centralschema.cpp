/*
 * Tests the central server's data layer and front on each engine the _data rows list. Each engine
 * test gets a Scratch connection under the fixed name "scratch", so only one can be open at a
 * time. It covers the shop migrations, the dialect's upsert and generated keys, the central
 * schema's repeatable ensure and its version guard, bulk uploads with deletions, and HTTPS on a
 * started server process. Branch key files and server address strings are checked through their
 * parsers alone.
 */
#include "data/DbError.h"
#include "data/Migrations.h"
#include "data/SchemaDef.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "network/ChainFixture.h"
#include "network/ServerAddress.h"
#include "server/BranchKeys.h"
#include "server/CentralDatabase.h"
#include "server/CentralSchema.h"
#include "server/CentralStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// An empty database of the engine, opened under the connection "scratch".
class Scratch
{
public:
    // PostgreSQL gets a PgScratch whose URL is opened; any other engine gets an SQLite file inside
    // this object's temporary directory.
    explicit Scratch(const QString& engine)
    {
        if (engine == QLatin1String("postgresql")) {
            m_pg = std::make_unique<PgScratch>();
            CentralDatabase::open(m_pg->url(), name());
        } else {
            CentralDatabase::open(QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("x.db")), name());
        }
    }
    // The destructor body runs before the members are destroyed, so cached statements are dropped
    // and the connection closed while the PgScratch or the temporary directory still exists.
    ~Scratch()
    {
        StatementCache::of(name()).clear();
        CentralDatabase::close(name());
    }
    static QString name() { return QStringLiteral("scratch"); }
    // The false argument returns the named connection without trying to open it.
    QSqlDatabase db() const { return QSqlDatabase::database(name(), false); }

private:
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the PgScratch goes before the temporary
    // directory.
    std::unique_ptr<PgScratch> m_pg;
};

} // namespace

class TestCentralSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The shop's schema, its migrations and the key-violation code on both engines.
    void shopSchemaAndMigrations_data() { addEngines(); }
    void shopSchemaAndMigrations()
    {
        QFETCH(QString, engine);
        Scratch scratch(engine);
        const QSqlDatabase db = scratch.db();
        // A new database starts at version 0; running from 0 must reach latest(), and running
        // again from latest() must change nothing.
        QCOMPARE(Migrations::versionOf(db), 0);
        Migrations::run(db, 0);
        QCOMPARE(Migrations::versionOf(db), Migrations::latest());
        Migrations::run(db, Migrations::latest()); // nothing left to do
        for (const TableDef& table : Schema::shopTables())
            QVERIFY2(db.tables().contains(table.name, Qt::CaseInsensitive), qPrintable(table.name));
        // After the migrations, OBJ_ID must hold exactly twelve rows.
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM OBJ_ID")).toInt(), 12);

        Sql::exec(db, QStringLiteral("INSERT INTO HY_INFO (KH) VALUES (?)"), {QStringLiteral("800001")});
        // The second card with the same KH must fail, and on both engines the error must be
        // reported as DbError::KeyViolation.
        try {
            Sql::exec(db, QStringLiteral("INSERT INTO HY_INFO (KH) VALUES (?)"), {QStringLiteral("800001")});
            QFAIL("a second card under the same number was stored");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), DbError::KeyViolation);
        }
    }

    void dialectUpsertAndInsertedId_data() { addEngines(); }
    void dialectUpsertAndInsertedId()
    {
        QFETCH(QString, engine);
        Scratch scratch(engine);
        const QSqlDatabase db = scratch.db();
        Migrations::run(db, 0);
        const SqlDialect dialect = SqlDialect::forDriver(db.driverName());
        // The upsert conflicts on KH, so the second call updates LJXF from 10.5 to 20.25 instead
        // of adding a row.
        const QString upsert = dialect.upsert(QStringLiteral("HY_INFO"), {QStringLiteral("KH"), QStringLiteral("LJXF")},
                                              {QStringLiteral("KH")});
        Sql::exec(db, upsert, {QStringLiteral("800002"), 10.5});
        Sql::exec(db, upsert, {QStringLiteral("800002"), 20.25});
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM HY_INFO")).toInt(), 1);
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT LJXF FROM HY_INFO")).toDouble(), 20.25);

        const QString insert =
            dialect.insertReturningKey(QStringLiteral("DW_TAB"), {QStringLiteral("BH"), QStringLiteral("MC")});
        // insertedId reads the generated key from the executed query; the second key must be
        // larger than the first.
        QSqlQuery first = Sql::exec(db, insert, {1, QStringLiteral("件")});
        const qint64 a = dialect.insertedId(first);
        QSqlQuery second = Sql::exec(db, insert, {2, QStringLiteral("条")});
        const qint64 b = dialect.insertedId(second);
        QVERIFY(a > 0);
        QVERIFY(b > a);
        // rowKey() gives the dialect's key column, so sorting on it descending must return the
        // latest row, "条".
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT MC FROM DW_TAB ORDER BY ") + dialect.rowKey() +
                                     QStringLiteral(" DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("条"));
    }

    void centralSchemaIsRepeatable_data() { addEngines(); }
    void centralSchemaIsRepeatable()
    {
        QFETCH(QString, engine);
        Scratch scratch(engine);
        CentralSchema::ensure(scratch.db());
        const QString id = CentralSchema::serverId(scratch.db());
        QVERIFY(!id.isEmpty());
        // A second ensure must keep the server id the first one created.
        CentralSchema::ensure(scratch.db());
        QCOMPARE(CentralSchema::serverId(scratch.db()), id);
        const SqlDialect dialect = SqlDialect::forDriver(scratch.db().driverName());
        QCOMPARE(dialect.readVersion(scratch.db()), CentralSchema::latestVersion());
        for (const SyncTable& table : SyncTables::all())
            QVERIFY(scratch.db().tables().contains(table.name, Qt::CaseInsensitive));

        // A central database whose slip lines were keyed by the random row key takes their
        // line numbers as the key instead.
        const QSqlDatabase db = scratch.db();
        // The unique index is replaced by one on (QYBH, ROW_KEY), so that ensure must rebuild the
        // one on line numbers.
        Sql::execRaw(db, QStringLiteral("DROP INDEX UX_JTHMX_TAB_QYBH_DJH_HH"));
        Sql::execRaw(db, QStringLiteral("CREATE UNIQUE INDEX UX_JTHMX_TAB_QYBH_ROW_KEY ON JTHMX_TAB (QYBH, ROW_KEY)"));
        CentralSchema::ensure(db);
        const QString line =
            QStringLiteral("INSERT INTO JTHMX_TAB (QYBH, DJH, HH, SPBH, ROW_KEY) VALUES (1, 'H-1', ?, '1001', 'k')");
        Sql::exec(db, line, {1});
        Sql::exec(db, line, {2});
        QVERIFY_THROWS_EXCEPTION(DbError, Sql::exec(db, line, {2}));

        // A database a newer server upgraded is left alone by this one.
        dialect.writeVersion(db, CentralSchema::latestVersion() + 1);
        QVERIFY_THROWS_EXCEPTION(DbError, CentralSchema::ensure(db));
    }

    // A call of many rows goes in as multi-row statements: every row arrives, a row sent
    // twice in one call keeps its last copy, and a row written again after its deletion
    // takes the deletion back, so no branch applies it afterwards.
    void uploadOfManyRows_data() { addEngines(); }
    void uploadOfManyRows()
    {
        QFETCH(QString, engine);
        Scratch scratch(engine);
        const QSqlDatabase db = scratch.db();
        CentralSchema::ensure(db);
        const Caller caller{1};
        // Each upload runs in its own transaction and is committed before the next call.
        const auto call = [&](const QJsonObject& request) {
            Transaction tx(db);
            const QJsonObject answer = CentralStore::upload(db, caller, request);
            tx.commit();
            return answer;
        };
        const QJsonArray columns{QStringLiteral("BH"), QStringLiteral("MC")};
        call({{QStringLiteral("table"), QStringLiteral("DW_TAB")},
              {QStringLiteral("columns"), columns},
              {QStringLiteral("rows"), QJsonArray{QJsonArray{7, QStringLiteral("旧")}}},
              {QStringLiteral("deletions"), QJsonArray{}}});
        call({{QStringLiteral("table"), QStringLiteral("DW_TAB")},
              {QStringLiteral("columns"), columns},
              {QStringLiteral("rows"), QJsonArray{}},
              {QStringLiteral("deletions"), QJsonArray{QJsonArray{7}}}});
        // Deleting row 7 leaves one entry in SRV_DELETIONS.
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM SRV_DELETIONS")).toInt(), 1);

        // 151 entries go out: rows 1 to 150, then a second copy of row 42. The answer counts 150
        // rows, and row 42 keeps the later name.
        QJsonArray rows;
        for (int i = 1; i <= 150; ++i)
            rows << QJsonArray{i, QStringLiteral("单位%1").arg(i)};
        rows << QJsonArray{42, QStringLiteral("后来的")};
        const QJsonObject answer = call({{QStringLiteral("table"), QStringLiteral("DW_TAB")},
                                         {QStringLiteral("columns"), columns},
                                         {QStringLiteral("rows"), rows},
                                         {QStringLiteral("deletions"), QJsonArray{}}});
        QCOMPARE(answer.value(QStringLiteral("rows")).toInt(), 150);
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM DW_TAB")).toInt(), 150);
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT MC FROM DW_TAB WHERE BH = 42")).toString(),
                 QStringLiteral("后来的"));
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT MC FROM DW_TAB WHERE BH = 150")).toString(),
                 QStringLiteral("单位150"));
        // Row 7 arrives again among the 150, which removes its earlier deletion.
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM SRV_DELETIONS")).toInt(), 0);
        // Every row has its own place in the change sequence.
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(DISTINCT SEQ) FROM DW_TAB")).toInt(), 150);
    }

    // With a certificate the server speaks HTTPS only; a shop that trusts it gets in.
    void https()
    {
        QTemporaryDir dir;
        QFile keys(dir.filePath(QStringLiteral("keys")));
        QVERIFY(keys.open(QIODevice::WriteOnly));
        // Each line of the keys file is a branch number followed by its key.
        keys.write("0 secret-key-of-branch-0\n");
        keys.close();
        const QString fixtures = QStringLiteral(RETAIL_FIXTURES);
        ServerProcess server(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("c.db")), keys.fileName(),
                             {QStringLiteral("--cert"), fixtures + QStringLiteral("/test-server.pem"),
                              QStringLiteral("--key"), fixtures + QStringLiteral("/test-server.key")});
        ServerAddress address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = server.port();
        address.tls = true;
        ServerClient client(address, 0, QStringLiteral("secret-key-of-branch-0"), 10000);
        // The client trusts the test certificate, so the TLS handshake must succeed and hello must
        // name the server.
        client.setCaCertificates(QSslCertificate::fromPath(fixtures + QStringLiteral("/test-server.pem")));
        const QJsonObject hello =
            client.call(QStringLiteral("SelProvider"), {{QStringLiteral("op"), QStringLiteral("hello")}});
        QVERIFY(!hello.value(QStringLiteral("server")).toString().isEmpty());

        // Without trusting the certificate, or in clear text, nothing gets through.
        ServerClient untrusting(address, 0, QStringLiteral("secret-key-of-branch-0"), 10000);
        // This client is given no CA certificates, so the call must fail with NetworkError.
        QVERIFY_THROWS_EXCEPTION(NetworkError, untrusting.call(QStringLiteral("SelProvider"),
                                                               {{QStringLiteral("op"), QStringLiteral("hello")}}));
        address.tls = false;
        ServerClient plain(address, 0, QStringLiteral("secret-key-of-branch-0"), 10000);
        QVERIFY_THROWS_EXCEPTION(
            NetworkError, plain.call(QStringLiteral("SelProvider"), {{QStringLiteral("op"), QStringLiteral("hello")}}));
    }

    void branchKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Comment lines, trailing comments and extra spaces are accepted; branches 0 and 3 are
        // read.
        QTest::newRow("two branches, comments")
            << QStringLiteral("# keys\n0 head-office-key\n  3   branch-three-key # shop\n") << true;
        // A key that is too short, missing, or under a non-numeric or repeated branch makes parse
        // throw.
        QTest::newRow("short key") << QStringLiteral("1 short\n") << false;
        QTest::newRow("no key") << QStringLiteral("1\n") << false;
        QTest::newRow("not a number") << QStringLiteral("one some-long-key\n") << false;
        QTest::newRow("twice") << QStringLiteral("1 some-long-key\n1 other-long-key\n") << false;
    }
    void branchKeys()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // Only the valid row reaches the verify checks, which reject a wrong branch, another
        // branch's key, a truncated key and an empty key.
        try {
            const BranchKeys keys = BranchKeys::parse(text);
            QVERIFY(valid);
            QVERIFY(keys.verify(0, QStringLiteral("head-office-key")));
            QVERIFY(keys.verify(3, QStringLiteral("branch-three-key")));
            QVERIFY(!keys.verify(3, QStringLiteral("head-office-key")));
            QVERIFY(!keys.verify(3, QStringLiteral("branch-three-ke")));
            QVERIFY(!keys.verify(4, QStringLiteral("branch-three-key")));
            QVERIFY(!keys.verify(0, QString()));
        } catch (const std::runtime_error& e) {
            QVERIFY2(!valid, e.what());
            // An error message must never repeat the key text from the file.
            QVERIFY(!QString::fromUtf8(e.what()).contains(QLatin1String("long-key")));
        }
    }

    void serverAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // With no port given, parse fills in 211.
        QTest::newRow("name") << QStringLiteral("shop.example") << QStringLiteral("shop.example") << 211;
        QTest::newRow("name and port") << QStringLiteral(" 10.0.0.5:8211 ") << QStringLiteral("10.0.0.5") << 8211;
        QTest::newRow("ipv6") << QStringLiteral("[::1]:99") << QStringLiteral("::1") << 99;
        QTest::newRow("empty") << QString() << QString() << 0;
        // A port of 0 or one that is not a number makes parse fail, like empty text.
        QTest::newRow("bad port") << QStringLiteral("host:0") << QString() << 0;
        QTest::newRow("port not a number") << QStringLiteral("host:x") << QString() << 0;
    }
    void serverAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        ServerAddress address;
        // parse must return true exactly when the row expects a host.
        QCOMPARE(ServerAddress::parse(text, &address), !host.isEmpty());
        if (!host.isEmpty()) {
            QCOMPARE(address.host, host);
            QCOMPARE(address.port, port);
        }
    }
};

QTEST_GUILESS_MAIN(TestCentralSchema)
#include "tst_centralschema.moc"
