#include "app/forms/AppShell.h"
#include "app/forms/MainUnit.h"
#include "app/forms/WindowRegistry.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/forms/MessageBox.h"
#include "support/TestShop.h"

#include <QDialog>
#include <QtTest>

// Every window of the start-up list on the smallest screen a shop runs: 1024 × 768, less the
// title bar and a panel. Escape closes every window but the few that use it themselves.
class TestWindowFit : public QObject
{
    Q_OBJECT

private:
    // The room a window's client area has on a 1024 × 768 screen.
    static QSize room() { return QSize(1024 - 10, 768 - 60); }
    // Whole work screens, where Escape is left to their fields, and the till's confirmation,
    // which waits for Enter alone.
    static bool keepsEscape(const QString& name)
    {
        return QStringList{"TMainForm", "TShouYinForm", "TShangPinForm", "THuiYuanForm", "TJYSaveForm"}.contains(name);
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::setScripted(true); }

    void everyWindowFitsAndEscapeCloses()
    {
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 0)));
        TestShop shop;
        AppShell shell(shop.home());
        shell.mainWindow()->logIn(QStringLiteral("系统管理员"));
        WindowRegistry& windows = shell.registry();
        QStringList tooLarge;
        QStringList escapeIgnored;
        int checked = 0;
        for (const QString& name : windows.classNames()) {
            QWidget* w = windows.window(name);
            if (!w || !w->isWindow())
                continue;
            ++checked;
            const QSize minimum = w->minimumSize().expandedTo(w->minimumSizeHint());
            const QSize opened = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
            if (minimum.width() > room().width() || minimum.height() > room().height() ||
                opened.width() > room().width() || opened.height() > room().height())
                tooLarge << QStringLiteral("%1 %2 (minimum %3×%4, opens %5×%6)")
                                .arg(name, w->windowTitle())
                                .arg(minimum.width())
                                .arg(minimum.height())
                                .arg(opened.width())
                                .arg(opened.height());
            if (keepsEscape(name))
                continue;
            MessageBox::takeShown();
            w->show();
            if (!QTest::qWaitForWindowExposed(w))
                continue;
            QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == w
                                  ? QApplication::focusWidget()
                                  : w;
            MessageBox::queueAnswer(true); // a window that asks before closing is answered Yes
            QTest::keyClick(target, Qt::Key_Escape);
            if (w->isVisible()) {
                escapeIgnored << name + QLatin1Char(' ') + w->windowTitle();
                w->hide();
            }
        }
        QVERIFY(checked > 50);
        QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(QStringLiteral("\n"))));
        QVERIFY2(escapeIgnored.isEmpty(), qPrintable(escapeIgnored.join(QStringLiteral("\n"))));
        Clock::reset();
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_window_fit.moc"
