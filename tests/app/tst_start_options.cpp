#include "app/ShopHome.h"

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
};

QTEST_GUILESS_MAIN(TestStartOptions)
#include "tst_start_options.moc"
