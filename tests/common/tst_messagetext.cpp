/*
 * Checks that MessageText cuts any text to one short line or to a bounded number of lines, and
 * that MessageBox keeps a huge message within the screen while still offering its full text. The
 * excerpt rows check the 30-character limit and how control characters are replaced. The bounding
 * test checks the line count, the line width, the closing count of hidden lines, and the speed on
 * ten million characters. The box test closes the modal box from a zero-delay timer queued before
 * the blocking call, then repeats the call scripted to read back what was recorded.
 */
#include "common/MessageText.h"
#include "common/forms/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

// What a message box shows stays short and on screen whatever text it is given.
class TestMessageText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void excerptIsOneShortLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("excerpt");
        QTest::newRow("short") << "上衣" << "上衣";
        QTest::newRow("exactly the limit") << QString(30, 'a') << QString(30, 'a');
        // At 31 characters the excerpt keeps 29 and adds an ellipsis, so it still totals 30.
        QTest::newRow("one over") << QString(31, 'a') << QString(29, 'a') + QChar(0x2026);
        // Newline, tab and ESC each become one space, so the ESC at the end leaves a trailing
        // space rather than vanishing.
        QTest::newRow("line breaks and ESC") << "a\nb\tc\x1b" << "a b c ";
    }
    void excerptIsOneShortLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, excerpt);
        QCOMPARE(MessageText::excerpt(text), excerpt);
    }

    void boundedKeepsFewShortLinesAndCountsTheRest()
    {
        QStringList lines;
        for (int i = 1; i <= 50; ++i)
            lines << QString("第%1行").arg(i);
        // A 500-character first line checks that a single long line is cut to MaxLineChars.
        lines[0] = QString(500, QChar(0x8863));
        const QString text = lines.join('\n');
        QVERIFY(MessageText::needsBounding(text, 24));
        const QStringList shown = MessageText::bounded(text, 24).split('\n');
        // With a limit of 24 lines there are 24 kept lines plus one summary line, and 50 − 24 = 26
        // hidden lines, as the last line reads.
        QCOMPARE(shown.size(), 25);
        QCOMPARE(shown.first().size(), MessageText::MaxLineChars);
        QCOMPARE(shown.at(23), QString("第24行"));
        QCOMPARE(shown.last(), QString("……另有26行"));
        // Two short lines are within the limit, so no bounding is needed.
        QVERIFY(!MessageText::needsBounding(QString("导入完成!\n共导入2个商品。"), 24));

        // Ten million characters are cut in one pass, not laid out.
        const QString huge(10 * 1000 * 1000, 'x');
        QElapsedTimer timer;
        timer.start();
        // One line with no breaks comes back as one line of MaxLineChars characters.
        QCOMPARE(MessageText::bounded(huge, 12).size(), MessageText::MaxLineChars);
        QVERIFY(timer.elapsed() < 2000);
    }

    // A box given a 100,000-character cell and 30,000 lines opens at once, fits the screen,
    // and offers the full text for a file.
    void hugeMessageBoxFitsTheScreen()
    {
        QStringList lines;
        for (int i = 0; i < 30000; ++i)
            lines << QString("第%1行：商品类别“%2”不存在").arg(i).arg(QString(40, QChar(0x7c7b)));
        const QString details = QString(100000, QChar(0x8863)) + '\n' + lines.join('\n');
        QRect shown;
        bool canSave = false;
        int detailChars = 0;
        // The timer fires only once an event loop runs, which is the modal box's own loop started
        // by info below, so the box is then the active modal widget and closing it lets info
        // return.
        QTimer::singleShot(0, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            shown = box->frameGeometry();
            canSave = box->findChild<QPushButton*>("SaveFullText") != nullptr;
            if (auto* edit = box->findChild<QPlainTextEdit*>("MessageDetails"))
                detailChars = static_cast<int>(edit->toPlainText().size());
            box->close();
        });
        QElapsedTimer timer;
        timer.start();
        MessageBox::info(nullptr, "导入完成!", details);
        QVERIFY(timer.elapsed() < 5000);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(shown.height() <= screen.height() && shown.width() <= screen.width(),
                 qPrintable(QString("%1x%2").arg(shown.width()).arg(shown.height())));
        QVERIFY(canSave);
        QVERIFY(detailChars > 0 && detailChars < 5000);

        // Scripted, the box records what it shows and what it would save.
        MessageBox::setScripted(true);
        MessageBox::info(nullptr, "导入完成!", details);
        const MessageBox::Shown recorded = MessageBox::takeShown().first();
        QVERIFY(recorded.details.size() < 5000);
        // The full text is the message, a blank line and the uncut details, so its size is the
        // details plus "导入完成!\n\n".
        QCOMPARE(recorded.fullText.size(), details.size() + QString("导入完成!\n\n").size());
        MessageBox::setScripted(false);
    }
};

QTEST_MAIN(TestMessageText)
#include "tst_messagetext.moc"
