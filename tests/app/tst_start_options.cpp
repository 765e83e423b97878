#include "app/ShopHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestStartOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("headless");
        QTest::addColumn<bool>("wrong");
        QTest::newRow("nothing") << QStringList{} << "/env" << false << false;
        QTest::newRow("home wins over env") << QStringList{"--home", "/shop"} << "/shop" << false << false;
        QTest::newRow("home=") << QStringList{"--home=/shop", "--demo"} << "/shop" << false << false;
        QTest::newRow("qt platform with value")
            << QStringList{"-platform", "offscreen", "--init"} << "/env" << true << false;
        QTest::newRow("qt style inline") << QStringList{"-style=fusion", "-reverse"} << "/env" << false << false;
        QTest::newRow("sync") << QStringList{"--sync"} << "/env" << true << false;
        QTest::newRow("bogus") << QStringList{"--bogus"} << "/env" << true << true;
        QTest::newRow("bogus after qt option") << QStringList{"-platform", "xcb", "-x"} << "/env" << true << true;
        QTest::newRow("home without folder") << QStringList{"--home"} << "/env" << true << true;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, home);
        QFETCH(bool, headless);
        QFETCH(bool, wrong);
        arguments.prepend(QStringLiteral("retail-pos"));
        const StartOptions options = ShopHome::parse(arguments, QStringLiteral("/env"));
        QCOMPARE(!options.error.isEmpty(), wrong);
        if (!wrong)
            QCOMPARE(options.home, home);
        QCOMPARE(ShopHome::isHeadless(options), headless);
    }

    // Root can write to /usr/bin, but a package's folder is never a shop's.
    void systemFoldersAreNeverTheShop_data()
    {
        QTest::addColumn<QString>("folder");
        for (const char* folder : {"/usr/bin", "/usr/local/bin", "/opt/retail/bin", "/bin", "/"})
            QTest::newRow(folder) << QString::fromLatin1(folder);
    }

    void systemFoldersAreNeverTheShop()
    {
        QFETCH(QString, folder);
        QCOMPARE(ShopHome::defaultHome(folder), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }

    void writableProgramFolderIsTheShop()
    {
        QTemporaryDir dir;
        QCOMPARE(ShopHome::defaultHome(dir.path()), dir.path());
    }

    // Without any display a wrong option prints the usage and exits 2 instead of aborting in the
    // window system.
    void wrongOptionNeedsNoDisplay()
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(RETAIL_POS_PROGRAM), {QStringLiteral("--bogus")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("--bogus")) && error.contains(QStringLiteral("usage")),
                 qPrintable(error));
    }

    // The login comes up before the chart, print, spreadsheet, barcode, serial-port and network
    // libraries are loaded: none of them is in what the program needs to start.
    void startNeedsOnlyTheLoginLibraries()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(RETAIL_POS_PROGRAM)});
        QVERIFY(ldd.waitForFinished(30000));
        const QString needed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY2(needed.contains(QStringLiteral("libQt6Widgets")) && needed.contains(QStringLiteral("libQt6Sql")),
                 qPrintable(needed));
        for (const char* heavy : {"Qt6Network", "Qt6Charts", "Qt6PrintSupport", "Qt6SerialPort", "quazip", "freexl",
                                  "zint", "not found"})
            QVERIFY2(!needed.contains(QString::fromLatin1(heavy)), heavy);
    }

    // The till joins the rest of itself once the login is up, with nobody at the keyboard: a
    // new shop is made before the login, an existing one is opened after it is painted.
    void restOfTheProgramJoinsWhileTheLoginWaits_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new shop") << false;
        QTest::newRow("existing shop") << true;
    }

    void restOfTheProgramJoinsWhileTheLoginWaits()
    {
        QFETCH(bool, existing);
        QTemporaryDir home;
        if (existing) {
            QProcess init;
            init.start(QStringLiteral(RETAIL_POS_PROGRAM),
                       {QStringLiteral("--home"), home.path(), QStringLiteral("--init"), QStringLiteral("--demo")});
            QVERIFY(init.waitForFinished(60000));
            QCOMPARE(init.exitCode(), 0);
        }
        QProcess till;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        till.setProcessEnvironment(environment);
        till.start(QStringLiteral(RETAIL_POS_PROGRAM), {QStringLiteral("--home"), home.path(), QStringLiteral("--demo")});
        QVERIFY(till.waitForStarted(30000));
        const QString maps = QStringLiteral("/proc/%1/maps").arg(till.processId());
        const auto mapped = [&maps] {
            QFile file(maps);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("/retail-program.so");
        };
        QTRY_VERIFY_WITH_TIMEOUT(mapped(), 60000);
        till.kill();
        till.waitForFinished(30000);
    }

    // A replication pass needs the loadable part; without it the program says which file is
    // missing and fails, instead of starting half.
    void missingPartIsNamed()
    {
        QTemporaryDir copy;
        const QString program = copy.filePath(QStringLiteral("retail-pos"));
        QVERIFY(QFile::copy(QStringLiteral(RETAIL_POS_PROGRAM), program));
        QProcess till;
        till.start(program, {QStringLiteral("--home"), copy.filePath(QStringLiteral("shop")), QStringLiteral("--sync")});
        QVERIFY(till.waitForFinished(60000));
        QCOMPARE(till.exitCode(), 1);
        const QString error = QString::fromUtf8(till.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("retail-program.so")) && error.contains(QStringLiteral("缺失")),
                 qPrintable(error));

        // Beside the program it is found: the pass itself runs (and fails for want of a key).
        QProcess beside;
        beside.start(QStringLiteral(RETAIL_POS_PROGRAM),
                     {QStringLiteral("--home"), copy.filePath(QStringLiteral("shop")), QStringLiteral("--sync")});
        QVERIFY(beside.waitForFinished(60000));
        const QString passError = QString::fromUtf8(beside.readAllStandardError());
        QVERIFY2(passError.contains(QStringLiteral("同步失败")) && !passError.contains(QStringLiteral("retail-program")),
                 qPrintable(passError));
    }
};

QTEST_GUILESS_MAIN(TestStartOptions)
#include "tst_start_options.moc"
